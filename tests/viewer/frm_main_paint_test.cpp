// Painting the page: the text area inside the margins, the lines drawn in
// the paint event, scrolling, the margin commands and the font menu items.
#include "core/plain_page.h"
#include "ui/note_text_area.h"
#include "viewer_fixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <cmath>

namespace velmora::test {
namespace {

/// A note of `n` one-line paragraphs "line 1" ... "line n".
Text numberedLines(int n) {
    Text note;
    for (int i = 1; i <= n; ++i)
        note += (i > 1 ? "\r\n" : "") + ("line " + std::to_string(i));
    return note;
}

class PaintTest : public ViewerTest {
protected:
    // Sets vsbA's value directly. The tests show the page follows the value: 1000 puts the last
    // line at the top and 0 puts the first line back.
    void scrollTo(int value) { w().vsbA->setValue(value); }
};

TEST_F(PaintTest, TheTextAreaLiesInsideTheDefaultMargins) {
    startWith({{"a", "x"}});
    const float width = page().width();
    const float height = page().height();
    // The lists take 0.15 of the page width. The left margin (0.05) and right margin (0.04) are
    // cut from a, the span between the lists and the bar. For example, a = 800 gives left = lists
    // + 40 and width = 800 × 0.91 = 728.
    const float lists = 0.15f * width;
    const float a = width - lists - px(255);
    EXPECT_EQ(w().vsbA->width(), px(255));
    EXPECT_EQ(w().vsbA->geometry(), QRect(page().width() - px(255), 0, px(255), page().height()));
    EXPECT_EQ(w().vsbA->minimum(), 0);
    EXPECT_EQ(w().vsbA->maximum(), 1000);
    EXPECT_FLOAT_EQ(w().listWidth(), lists);
    EXPECT_FLOAT_EQ(w().textArea().left, lists + 0.05f * a);
    EXPECT_FLOAT_EQ(w().textArea().width, a * (1 - 0.05f - 0.04f));
    // The top and bottom ratios apply to the full page height, because the lists and the bar run
    // from top to bottom beside the area rather than above or below it.
    EXPECT_FLOAT_EQ(w().textArea().top, 0.03f * height);
    EXPECT_FLOAT_EQ(w().textArea().bottom, 0.97f * height);
    // lstF takes the top 0.08 of the height, rounded to a pixel, and lstN fills the rest below it,
    // so together they cover the whole page height.
    EXPECT_EQ(w().lstF->geometry(), QRect(0, 0, std::lround(lists), std::lround(0.08 * height)));
    EXPECT_EQ(w().lstN->geometry(), QRect(0, w().lstF->height(), std::lround(lists),
                                          page().height() - w().lstF->height()));
}

TEST_F(PaintTest, ALongNoteIsWrappedToTheAreaInThePageFont) {
    Text paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += "word" + std::to_string(i) + " ";
    startWith({{"a", paragraph + "\r\n\r\n  indented"}});
    const QFontMetrics metrics(page().font());
    // Stops here if the 60 words did not wrap into more than three lines, since the per-line
    // checks below need several lines.
    ASSERT_GT(content().lines.size(), 3u);
    Text joined;
    float y = w().textArea().top;
    // Every line starts at the area's left edge, and each y steps by exactly one line height from
    // the area's top.
    for (const viewer::PageLine &line : content().lines) {
        EXPECT_EQ(line.x, w().textArea().left);
        EXPECT_EQ(line.y, y);
        y += w().lineHeight();
        // A line may exceed the area width by one blank, because the blank at which it breaks
        // stays at its end rather than moving to the next line.
        EXPECT_LE(metrics.horizontalAdvance(viewer::printableText(line.text)),
                  w().textArea().width + metrics.horizontalAdvance(' '));
        joined += line.text;
    }
    // Breaks fall after blanks, which stay; nothing is lost or doubled.
    EXPECT_EQ(joined, paragraph + "  indented");
    EXPECT_EQ(content().lines.back().text, "  indented");
    // The line height is the single-line height of "W" in the page font.
    EXPECT_EQ(w().lineHeight(), metrics.size(Qt::TextSingleLine, "W").height());
}

TEST_F(PaintTest, ThePaintEventDrawsTheLinesInTheForeColourInsideTheArea) {
    startWith({{"a", "HHHH HHHH"}});
    const QImage image = shot();
    const QColor fore = content().foreColor;
    // This is the first line's band: the area's left and top, the area's width and one line
    // height, each rounded to whole pixels.
    const QRect area(std::lround(w().textArea().left), std::lround(w().textArea().top),
                     std::lround(w().textArea().width), std::lround(w().lineHeight()));
    // More than 20 pixels in the fore colour means glyphs were drawn. Equal counts for the whole
    // shot and for the band mean none of them fall outside the band.
    EXPECT_GT(colored(image, fore, area), 20);
    EXPECT_EQ(colored(image, fore), colored(image, fore, area));
    // With one short line at the top, the page centre shows only the back colour.
    EXPECT_EQ(image.pixelColor(page().width() / 2, page().height() / 2), content().backColor);
}

TEST_F(PaintTest, ArrowClicksBringEachNextLineToTheTop) {
    startWith({{"a", numberedLines(30)}});
    const float line = w().lineHeight();
    EXPECT_FLOAT_EQ(w().scrollUnit(), 29 * line / 1000);
    // A single step of 30 units is 30 × 29 / 1000, about 0.87 of a line, yet the loop below checks
    // that each click still puts the next whole line at the top.
    EXPECT_EQ(w().vsbA->singleStep(), 30);
    const double page = (w().textArea().bottom - w().textArea().top) / w().scrollUnit();
    // The page step is the area height in bar units, capped at 32767, which is the cap the
    // empty-note test reaches.
    EXPECT_EQ(w().vsbA->pageStep(), std::min(32767, static_cast<int>(std::lround(page))));
    for (int n = 2; n <= 5; ++n) {
        w().vsbA->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(printed().front(), "line " + std::to_string(n));
        EXPECT_EQ(content().lines.front().y, w().textArea().top);
    }
    // Clicking the bar's arrows leaves the focus on lstN.
    EXPECT_EQ(w().focusWidget(), w().lstN);
    // The end of the bar brings the last line to the top.
    scrollTo(1000);
    EXPECT_EQ(printed(), (std::vector<Text>{"line 30"}));
    scrollTo(0);
    EXPECT_EQ(printed().front(), "line 1");
    // Only what fits is printed.
    EXPECT_LE(content().lines.back().y, w().textArea().bottom);
}

TEST_F(PaintTest, AnEmptyNoteScrollsAsOneLine) {
    startWith({{"a", "x"}, {"b", ""}});
    clickRow(w().lstN, 1);
    EXPECT_EQ(printed(), (std::vector<Text>{""}));
    // An empty note is a single empty line, so there is nothing to scroll: the unit is 0, the page
    // step sits at the 32767 cap and the single step becomes 900.
    EXPECT_EQ(w().scrollUnit(), 0);
    EXPECT_EQ(w().vsbA->pageStep(), 32767);
    EXPECT_EQ(w().vsbA->singleStep(), 900);
}

TEST_F(PaintTest, ShowingANoteScrollsToTheTopAndForgetsTheFrame) {
    startWith({{"a", numberedLines(40)}, {"b", numberedLines(3)}});
    scrollTo(500);
    // A left-button drag draws a frame, made here while the page is scrolled halfway.
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    ASSERT_TRUE(w().frameShown());
    // Choosing another note returns the bar and the offset to 0 and drops the frame, both the flag
    // and the shape that would be drawn.
    clickRow(w().lstN, 1);
    EXPECT_EQ(w().vsbA->value(), 0);
    EXPECT_EQ(w().scrollOffset(), 0);
    EXPECT_FALSE(w().frameShown());
    EXPECT_TRUE(content().frame.isEmpty());
    EXPECT_EQ(printed(), (std::vector<Text>{"line 1", "line 2", "line 3"}));
}

TEST_F(PaintTest, AResizeLaysOutAgainFromTheRatiosAndStartsAtTheTop) {
    startWith({{"a", numberedLines(40)}});
    scrollTo(300);
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    // The window starts maximized, so it is restored before the resize; the page width of 600
    // checked below confirms the new size took effect.
    w().showNormal();
    w().resize(600, 500);
    // Lets the pending resize event run, so the layout is rebuilt before the checks.
    QApplication::processEvents();
    ASSERT_EQ(page().width(), 600);
    // The lists are laid out again from the stored ratio, 0.15 × 600 = 90, and the scroll position
    // and frame are cleared as on a note change.
    EXPECT_FLOAT_EQ(w().listWidth(), 0.15f * 600);
    EXPECT_EQ(w().vsbA->geometry(), QRect(600 - px(255), 0, px(255), page().height()));
    EXPECT_FLOAT_EQ(w().textArea().bottom, 0.97f * page().height());
    EXPECT_EQ(w().scrollOffset(), 0);
    EXPECT_FALSE(w().frameShown());
    EXPECT_EQ(printed().front(), "line 1");
}

TEST_F(PaintTest, DisplayShowsTheTextAreaAsTheFrame) {
    startWith({{"a", numberedLines(40)}});
    scrollTo(100);
    // Display turns the current text area into the frame. The frame is kept in page coordinates,
    // so its top and bottom include the scroll offset.
    w().mnuToolsMarginsDisplay->trigger();
    const viewer::TextArea area = w().textArea();
    EXPECT_TRUE(w().frameShown());
    EXPECT_FLOAT_EQ(w().frame().x1, area.left);
    EXPECT_FLOAT_EQ(w().frame().y1, area.top + w().scrollOffset());
    EXPECT_FLOAT_EQ(w().frame().x2, area.left + area.width);
    EXPECT_FLOAT_EQ(w().frame().y2, area.bottom + w().scrollOffset());
    // Drawn as the page stands, frame colour, under the text.
    const QRect box = content().frame.boundingRect();
    // The drawn outline lies one pixel outside the area at the left and the top.
    EXPECT_EQ(box.left(), std::lround(area.left) - 1);
    EXPECT_EQ(box.top(), std::lround(area.top) - 1);
    EXPECT_EQ(content().frameColor, QColor(255, 0, 0));
    // The default frame colour is red, and more than 1000 red pixels in the shot show the outline
    // was drawn.
    EXPECT_GT(colored(shot(), QColor(255, 0, 0)), 1000);
}

TEST_F(PaintTest, SetToCurrentFrameMovesTheMarginsToTheFrame) {
    startWith({{"a", numberedLines(40)}});
    // Drawn from the bottom right to the top left.
    drag(Qt::LeftButton, {500, 400}, {250, 80});
    // The frame is normalised first: a drag from (500,400) to (250,80) gives left 250, top 80,
    // width 250 and bottom 400, and that becomes the text area.
    w().mnuToolsMarginsSet->trigger();
    EXPECT_EQ(w().textArea(), (viewer::TextArea{250, 80, 250, 400}));
    EXPECT_FALSE(w().frameShown());
    EXPECT_EQ(content().lines.front().x, 250);
    EXPECT_EQ(content().lines.front().y, 80);
    EXPECT_LE(content().lines.back().y, 400);
    // The ratios give the same area after a resize.
    const viewer::ViewerSettings p = w().preferences();
    const float a = page().width() - w().listWidth() - px(255);
    // The margins are stored as ratios: left = (250 − lists) / a, top = 80 / height and bottom = 1
    // − 400 / height, so a later layout can rebuild the area.
    EXPECT_FLOAT_EQ(p.marginLeftRatio, (250 - w().listWidth()) / a);
    EXPECT_FLOAT_EQ(p.marginTopRatio, 80.0f / page().height());
    EXPECT_FLOAT_EQ(p.marginBottomRatio, 1 - 400.0f / page().height());
    // Rebuilding from the stored ratios gives back the same area to within float error, hence the
    // 1e-3 tolerance.
    w().ResizeListsAndMargins();
    EXPECT_NEAR(w().textArea().left, 250, 1e-3);
    EXPECT_NEAR(w().textArea().width, 250, 1e-3);
    EXPECT_NEAR(w().textArea().top, 80, 1e-3);
    EXPECT_NEAR(w().textArea().bottom, 400, 1e-3);
}

TEST_F(PaintTest, SetToCurrentFrameRefusesAMissingOrHiddenFrame) {
    startWith({{"a", numberedLines(60)}});
    const viewer::TextArea before = w().textArea();
    dialogs.expectMessage(
        "No frame currently drawn.\nDraw a frame where the margins are to be set.",
        MessageIcon::Question, MessageButtons::Ok, DialogAnswer::Ok);
    // With no frame drawn, Set only asks for one and leaves the margins alone.
    w().mnuToolsMarginsSet->trigger();

    // The frame's top scrolled out of sight.
    drag(Qt::LeftButton, {400, 300}, {300, 20});
    scrollTo(100);
    // The frame's top at 20 lies above the visible page once the offset exceeds 20, which triggers
    // the "too high" refusal.
    ASSERT_GT(w().scrollOffset(), 20);
    dialogs.expectMessage("The frame is too high.\nThe entire frame should be visible.",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    w().mnuToolsMarginsSet->trigger();
    // Normalised all the same.
    EXPECT_EQ(w().frame().x1, 300);
    EXPECT_EQ(w().frame().y1, 20);
    EXPECT_EQ(w().frame().y2, 300);

    // Dragged below the page.
    scrollTo(0);
    // A frame whose bottom lies 5 pixels below the page is refused as "too low".
    drag(Qt::LeftButton, {300, 100}, {400, page().height() + 5.0});
    dialogs.expectMessage("The frame is too low.\nThe entire frame should be visible.",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    w().mnuToolsMarginsSet->trigger();
    // Neither refusal moved the margins.
    EXPECT_EQ(w().textArea(), before);
}

TEST_F(PaintTest, NoMarginsGivesTheTextTheWholeArea) {
    startWith({{"a", numberedLines(40)}});
    scrollTo(200);
    // With all four margins at zero, the area is the full span between the lists and the bar over
    // the whole height, and the page returns to its top.
    w().mnuToolsMarginsZero->trigger();
    EXPECT_EQ(w().textArea(),
              (viewer::TextArea{w().listWidth(), 0, page().width() - w().listWidth() - px(255),
                                static_cast<float>(page().height())}));
    EXPECT_EQ(w().vsbA->value(), 0);
    EXPECT_EQ(printed().front(), "line 1");
    const viewer::ViewerSettings p = w().preferences();
    EXPECT_EQ(p.marginLeftRatio + p.marginRightRatio + p.marginTopRatio + p.marginBottomRatio, 0);
}

TEST_F(PaintTest, ListRatiosOfZeroHideTheLists) {
    writeFile(folder.file("Ostrak.ini"), Text(17, '\r') + "0\r0\r");
    startWith({{"a", "x"}});
    EXPECT_TRUE(w().lstF->isHidden());
    EXPECT_TRUE(w().lstN->isHidden());
    // With no lists, the left margin of 0.05 is taken from the page width less the bar.
    EXPECT_FLOAT_EQ(w().textArea().left, 0.05f * (page().width() - px(255)));

    // A width of 0.2 with a height of 0 hides only lstF, and lstN then fills the whole height.
    writeFile(folder.file("Ostrak.ini"), Text(17, '\r') + "0.2\r0\r");
    startWith({{"a", "x"}});
    EXPECT_TRUE(w().lstF->isHidden());
    EXPECT_FALSE(w().lstN->isHidden());
    EXPECT_EQ(w().lstN->geometry(),
              QRect(0, 0, std::lround(0.2 * page().width()), page().height()));
}

TEST_F(PaintTest, FontSizeItemsStepOneWholePixelAndKeepTheScroll) {
    startWith({{"a", numberedLines(40)}});
    scrollTo(100);
    const int pixels = QFontInfo(page().font()).pixelSize();
    const float unit = w().scrollUnit();
    // The plus item grows the page font by one whole pixel. It keeps the bar value and the scroll
    // unit, even though the lines are now taller.
    w().mnuFontPlus->trigger();
    EXPECT_EQ(QFontInfo(page().font()).pixelSize(), pixels + 1);
    EXPECT_EQ(w().vsbA->value(), 100);
    EXPECT_EQ(w().scrollUnit(), unit);
    w().mnuFontMinus->trigger();
    w().mnuFontMinus->trigger();
    // Two minus steps from pixels + 1 land on pixels − 1.
    EXPECT_EQ(QFontInfo(page().font()).pixelSize(), pixels - 1);
    EXPECT_EQ(w().lineHeight(), QFontMetrics(page().font()).size(0, "W").height());
}

TEST_F(PaintTest, LinesAreWrappedAgainForANewFontWidthOrNote) {
    // An empty file named QO makes the editing tools visible, and mnuToolsEdit is used below.
    writeFile(folder.file("QO"), "");
    Text paragraph;
    for (int i = 0; i < 150; ++i)
        paragraph += "word" + std::to_string(i) + " ";
    startWith({{"a", paragraph + "\r\n\r\n" + paragraph}});
    // What wrapping the note afresh with the plain rule prints now.
    auto expectFreshLines = [this](const char *after) {
        SCOPED_TRACE(after);
        const QFontMetrics metrics(page().font());
        const viewer::WrappedPage fresh =
            plainPage(w().noteText(), w().textArea(), w().scrollOffset(), w().lineHeight(), true,
                      [&metrics](std::string_view text) {
                          return metrics.horizontalAdvance(viewer::printableText(text));
                      });
        ASSERT_FALSE(fresh.lines.empty());
        EXPECT_EQ(content().lines, fresh.lines);
    };
    scrollTo(300);
    w().mnuFontPlus->trigger();
    w().mnuFontPlus->trigger();
    expectFreshLines("a larger font, scrolled");
    w().mnuToolsMarginsZero->trigger();
    expectFreshLines("no margins");
    drag(Qt::LeftButton, {250, 80}, {520, 400});
    w().mnuToolsMarginsSet->trigger();
    expectFreshLines("margins set to a frame");
    // Toggling Edit opens the editor. The text is inserted at the start, and toggling Edit again
    // closes it, so every later break shifts.
    w().mnuToolsEdit->trigger();
    w().txtA->moveCursor(QTextCursor::Start);
    w().txtA->insertPlainText("inserted words push every break along ");
    w().mnuToolsEdit->trigger();
    expectFreshLines("an edit");
    scrollTo(700);
    expectFreshLines("an edit, scrolled");
}

TEST_F(PaintTest, FontSizeItemsBeepAtTheirEnds) {
    startWith({{"a", "x"}});
    QFont font = page().font();
    // At 120 points the plus item beeps and leaves the size at or below 120.
    font.setPointSizeF(120);
    page().setFont(font);
    dialogs.expectBeep();
    w().mnuFontPlus->trigger();
    EXPECT_LE(page().font().pointSizeF(), 120);
    font.setPointSizeF(1);
    page().setFont(font);
    dialogs.expectBeep();
    // Starting from 1 point, the minus item is triggered at most 20 times until the expected beep
    // has been used; the size never reaches 0.
    for (int i = 0; i < 20 && !dialogs.done(); ++i)
        w().mnuFontMinus->trigger();
    EXPECT_TRUE(dialogs.done());
    EXPECT_GT(page().font().pointSizeF(), 0);
}

} // namespace
} // namespace velmora::test
