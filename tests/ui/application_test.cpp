// The window icon every program builds in, for desktops whose icon theme
// has none that Qt can draw.
#include "ui/application.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(WindowIcon, TheBuiltInSizesAreThereAndDrawn) {
    const QIcon icon = windowIcon("velmora"); // built into this test program too
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The note's frame is drawn in the middle column; the corner is clear.
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            opaque += qAlpha(image.pixel(size / 2, y)) > 0;
        EXPECT_GT(opaque, size / 2);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

TEST(WindowIcon, AnIconNoThemeAndNoProgramHasIsEmpty) {
    EXPECT_TRUE(windowIcon("velmora-no-such-icon").isNull());
}

} // namespace
} // namespace velmora::ui
