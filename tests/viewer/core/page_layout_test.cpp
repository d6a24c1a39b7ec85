// The text area from the margin ratios and back.
#include "viewer/core/page_layout.h"

#include <gtest/gtest.h>

namespace velmora::viewer {
namespace {

TEST(PageLayout, TextAreaLiesInsideTheMarginsRightOfTheLists) {
    // Page 1000 x 500, lists 150 wide, scroll bar 50: 800 left for text.
    const std::optional<AreaFit> fit =
        fitTextArea(1000, 500, 150, 50, MarginRatios{0.05f, 0.25f, 0.1f, 0.2f});
    ASSERT_TRUE(fit);
    // left = 150 + 0.05 * 800 = 190 and width = 800 * (1 - 0.05 - 0.25) = 560, while top = 0.1 *
    // 500 = 50 and bottom = 500 - 0.2 * 500 = 400 are shares of the page height.
    EXPECT_FLOAT_EQ(fit->areaWidth, 800);
    EXPECT_FLOAT_EQ(fit->area.left, 190);
    EXPECT_FLOAT_EQ(fit->area.width, 560);
    EXPECT_FLOAT_EQ(fit->area.top, 50);
    EXPECT_FLOAT_EQ(fit->area.bottom, 400);
}

TEST(PageLayout, NoWidthLeftGivesNoArea) {
    // With lists 150 wide and a scroll bar of 50, a page 200 wide leaves 0 for text and gives
    // nothing, while 201 leaves 1 and gives an area.
    EXPECT_FALSE(fitTextArea(200, 500, 150, 50, {}));
    EXPECT_FALSE(fitTextArea(100, 500, 150, 50, {}));
    EXPECT_TRUE(fitTextArea(201, 500, 150, 50, {}));
}

TEST(PageLayout, RatiosOfAnAreaGiveThatAreaBack) {
    const MarginRatios margins{0.05f, 0.04f, 0.03f, 0.03f};
    const std::optional<AreaFit> fit = fitTextArea(1280, 780, 192, 17, margins);
    ASSERT_TRUE(fit);
    const std::optional<MarginRatios> back = marginRatiosOf(fit->area, 192, fit->areaWidth, 780);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->left, margins.left, 1e-6);
    EXPECT_NEAR(back->right, margins.right, 1e-6);
    EXPECT_NEAR(back->top, margins.top, 1e-6);
    EXPECT_NEAR(back->bottom, margins.bottom, 1e-6);
}

TEST(PageLayout, AnAreaOverTheListsGivesANegativeRatio) {
    // The area starts at 100, which is 50 left of the lists' edge at 150, so left is (100 - 150) /
    // 800 = -0.0625; its right edge at 900 falls 50 short of 950, so right is 50 / 800 = 0.0625.
    const std::optional<MarginRatios> m = marginRatiosOf({100, 0, 800, 500}, 150, 800, 500);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->left, -0.0625f);
    EXPECT_FLOAT_EQ(m->right, 0.0625f);
    // A zero area width or a zero page height gives no ratios.
    EXPECT_FALSE(marginRatiosOf({100, 0, 800, 500}, 150, 0, 500));
    EXPECT_FALSE(marginRatiosOf({100, 0, 800, 500}, 150, 800, 0));
}

} // namespace
} // namespace velmora::viewer
