// The mouse on the page: frames, freehand drawing, dragging the lists to
// size; the whiteboard and the frame's coordinates in twips.
#include "viewer_fixture.h"

#include <QImage>
#include <cstdio>

namespace velmora::test {
namespace {

// The pixel checks below compare shot() against these two colours exactly, so they pass only when
// frames are painted pure red and freehand marks pure green.
const QColor kFrameRed(255, 0, 0);
const QColor kDrawGreen(0, 255, 0);

// Builds a sixty-line note with CRLF line ends, long enough for the page to scroll; the
// scrolled-frame test asserts an offset above 50 after moving vsbA to 200.
Text manyLines() {
    Text note;
    for (int i = 1; i <= 60; ++i)
        note += "line " + std::to_string(i) + "\r\n";
    return note;
}

class MouseTest : public ViewerTest {
protected:
    // Each test starts with an empty QO file in its folder, the file that appendEditLog appends
    // records to in the current folder.
    void SetUp() override { writeFile(folder.file("QO"), ""); }
    // The direct drawings are the points, lines and areas painted straight onto the page; the
    // tests show that a release ends a frame's drawings and that a full paint clears freehand
    // ones.
    const std::vector<viewer::DirectDrawing> &drawings() { return content().drawings; }
};

TEST_F(MouseTest, AFrameDrawnEitherWayCoversTheSameBox) {
    startWith({{"a", manyLines()}});
    drag(Qt::LeftButton, {200, 100}, {420, 260});
    EXPECT_TRUE(w().frameShown());
    const QRegion forward = content().frame;
    // The outline is three pixels wide around the dragged corners, so the box from (200,100) to
    // (420,260) paints from (199,99) to (421,261).
    EXPECT_EQ(forward.boundingRect(), QRect(QPoint(199, 99), QPoint(421, 261)));
    // frame() keeps the corners in drag order, the press as x1/y1 and the release as x2/y2, so a
    // reversed drag swaps them while the painted region stays the same.
    EXPECT_EQ(w().frame().x1, 200);
    EXPECT_EQ(w().frame().y2, 260);

    drag(Qt::LeftButton, {420, 260}, {200, 100});
    EXPECT_EQ(content().frame, forward);
    EXPECT_EQ(w().frame().x1, 420);
    EXPECT_EQ(w().frame().y2, 100);
    // An outline three pixels wide in the frame colour, the box inside open.
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(199, 180), kFrameRed);
    EXPECT_EQ(image.pixelColor(201, 180), kFrameRed);
    EXPECT_EQ(image.pixelColor(300, 261), kFrameRed);
    EXPECT_EQ(image.pixelColor(300, 180), content().backColor);
}

TEST_F(MouseTest, AFrameWidthBelowOneFromTheFileIsKeptAndDrawsOnePixelWide) {
    // The fourteenth line of Ostrak.ini is 0 here; the width is kept as 0, yet the outline is
    // still painted one pixel wide exactly on the corners.
    writeFile(folder.file("Ostrak.ini"), Text(13, '\r') + "0\r");
    startWith({{"a", "x"}});
    EXPECT_EQ(w().preferences().frameWidth, 0);
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    EXPECT_EQ(content().frame.boundingRect(), QRect(QPoint(300, 100), QPoint(400, 200)));
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(300, 150), kFrameRed);
    EXPECT_EQ(image.pixelColor(301, 150), content().backColor);
}

TEST_F(MouseTest, AFrameOnAScrolledPageStaysOverItsText) {
    startWith({{"a", manyLines()}});
    w().vsbA->setValue(200);
    const float offset = w().scrollOffset();
    ASSERT_GT(offset, 50);
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    // Frame y values are stored in page coordinates, the mouse y plus the scrolled-away height, so
    // scrolling back to 0 moves the painted frame down by the rounded offset.
    EXPECT_FLOAT_EQ(w().frame().y1, 100 + offset);
    EXPECT_FLOAT_EQ(w().frame().y2, 200 + offset);
    const int top = content().frame.boundingRect().top();
    w().vsbA->setValue(0);
    EXPECT_TRUE(w().frameShown());
    EXPECT_EQ(content().frame.boundingRect().top(), top + std::lround(offset));
}

TEST_F(MouseTest, AClickWithoutMovingRemovesTheFrame) {
    startWith({{"a", "x"}});
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    ASSERT_TRUE(w().frameShown());
    // A press and release at one point with no movement between them counts as a click, which
    // forgets the frame and leaves no red pixel.
    press(Qt::LeftButton, {350, 150});
    moveTo({350, 150}); // no movement: nothing drawn
    release(Qt::LeftButton, {350, 150});
    EXPECT_FALSE(w().frameShown());
    EXPECT_TRUE(content().frame.isEmpty());
    EXPECT_TRUE(drawings().empty());
    EXPECT_EQ(colored(shot(), kFrameRed), 0);
}

TEST_F(MouseTest, ADraggedFrameIsDrawnOverTheTextAndItsOldPlacesErased) {
    // The fifteenth line of Ostrak.ini is 1 here; with it, each move of a left drag adds direct
    // drawings, as checked below.
    writeFile(folder.file("Ostrak.ini"), Text(14, '\r') + "1\r");
    startWith({{"a", manyLines()}});
    press(Qt::LeftButton, {200, 20});
    moveTo({300, 120});
    ASSERT_EQ(drawings().size(), 1u);
    EXPECT_EQ(drawings()[0].color, kFrameRed);
    // Only two drawings remain after three moves: the old boxes are merged into one erased area in
    // the back colour, which covers the box from the first move, plus the box where the mouse now
    // is.
    moveTo({350, 180});
    moveTo({400, 200});
    // One erased area in the back colour, the frame where the mouse is.
    ASSERT_EQ(drawings().size(), 2u);
    EXPECT_EQ(drawings()[0].color, content().backColor);
    EXPECT_TRUE(drawings()[0].area.contains(QRect(QPoint(200, 20), QPoint(350, 180))));
    EXPECT_EQ(drawings()[1].color, kFrameRed);
    EXPECT_EQ(drawings()[1].area.boundingRect(), QRect(QPoint(199, 19), QPoint(401, 201)));
    // The filled box hides the text under it while the drag lasts.
    const QImage during = shot();
    const QColor fore = content().foreColor;
    EXPECT_EQ(colored(during, fore, QRect(QPoint(199, 19), QPoint(401, 201))), 0);

    // On release the direct drawings are dropped and the box becomes the frame region, which is
    // painted under the text, so foreground pixels show inside it again.
    release(Qt::LeftButton, {400, 200});
    EXPECT_TRUE(drawings().empty());
    EXPECT_EQ(content().frame, QRegion(QRect(QPoint(199, 19), QPoint(401, 201))));
    // Now the box is under the text.
    EXPECT_GT(colored(shot(), fore, QRect(QPoint(199, 19), QPoint(401, 201))), 0);
}

TEST_F(MouseTest, FreehandLinesLastUntilTheNextFullPaint) {
    startWith({{"a", manyLines()}});
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    // The x values are shifted by listWidth so that the points lie to the right of the lists.
    press(Qt::RightButton, {100 + w().listWidth(), 300});
    moveTo({200 + w().listWidth(), 300});
    moveTo({200 + w().listWidth(), 400});
    release(Qt::RightButton, {200 + w().listWidth(), 400});
    // The press sets a point; each move draws a line from the last point.
    ASSERT_EQ(drawings().size(), 3u);
    EXPECT_EQ(drawings()[0].kind, viewer::DirectDrawing::Kind::Point);
    EXPECT_EQ(drawings()[1].kind, viewer::DirectDrawing::Kind::Line);
    EXPECT_EQ(drawings()[2].from, QPointF(200 + w().listWidth(), 300));
    EXPECT_EQ(drawings()[2].width, 5);
    // The release of a freehand drag leaves the frame alone.
    EXPECT_TRUE(w().frameShown());
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(150 + w().listWidth(), 300), kDrawGreen);
    EXPECT_EQ(image.pixelColor(200 + w().listWidth(), 350), kDrawGreen);

    // One step of the scroll bar repaints the whole page, which drops the freehand drawings and
    // leaves no green pixel.
    w().vsbA->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(drawings().empty());
    EXPECT_EQ(colored(shot(), kDrawGreen), 0);
}

TEST_F(MouseTest, AStillClickOfTheRightOrMiddleButtonSetsOnePoint) {
    startWith({{"a", "x"}});
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // A right or middle press with no movement still adds a point, so two buttons give two
        // green points.
        press(button, {500, 500});
        release(button, {500, 500});
    }
    ASSERT_EQ(drawings().size(), 2u);
    for (const viewer::DirectDrawing &d : drawings()) {
        EXPECT_EQ(d.kind, viewer::DirectDrawing::Kind::Point);
        EXPECT_EQ(d.color, kDrawGreen);
    }
    EXPECT_EQ(shot().pixelColor(500, 500), kDrawGreen);
}

TEST_F(MouseTest, AShiftDragFromTheListsSizesThem) {
    startWith({{"a", "x"}});
    const int right = w().lstF->width();
    // The press lies two pixels right of the collections list, so with Shift it sizes the lists
    // instead of drawing; the release point becomes the new width and height as fractions of the
    // page.
    drag(Qt::LeftButton, {right + 2.0, 300}, {250, 120}, Qt::ShiftModifier);
    const viewer::ViewerSettings p = w().preferences();
    EXPECT_FLOAT_EQ(p.listWidthRatio, 250.0f / page().width());
    EXPECT_FLOAT_EQ(p.listHeightRatio, 120.0f / page().height());
    EXPECT_EQ(w().lstF->geometry(), QRect(0, 0, 250, 120));
    EXPECT_EQ(w().lstN->geometry(), QRect(0, 120, 250, page().height() - 120));
    EXPECT_FALSE(w().lstF->isHidden());
    // The text area starts at the list width plus five percent of the width left over after the
    // list and a fixed margin.
    EXPECT_FLOAT_EQ(w().textArea().left, 250 + 0.05f * (page().width() - 250 - px(255)));
    EXPECT_FALSE(w().frameShown());
}

TEST_F(MouseTest, ListDragEndsTurnIntoRatios) {
    const struct {
        const char *what;
        QPointF to;
        float widthRatio;
        float heightRatio;
        bool filesShown;
        bool notesShown;
    } cases[] = {
        {"released left of 300 twips hides both", {px(300) - 1.0, 300}, 0, 0, false, false},
        {"wider than half the page is half", {700, 300}, 0.5f, 300.0f / 781, true, true},
        {"near the top hides the collections", {250, px(300) - 1.0}, 250.0f / 800, 0, false, true},
        {"near the bottom leaves the collections alone",
         {250, 781 - px(300) + 1.0},
         250.0f / 800,
         1,
         true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startWith({{"a", "x"}});
        // Every case relies on an 800 by 781 page, so the ratios below are written against those
        // numbers, for example 250/800 for a release at x 250.
        ASSERT_EQ(page().size(), QSize(800, 781));
        press(Qt::LeftButton, {w().lstF->width() + 1.0, 300}, Qt::ShiftModifier);
        moveTo({250, 300}, Qt::ShiftModifier);
        // The drag passes through (250,300) before its end, so each end case starts from the same
        // list width.
        moveTo(c.to, Qt::ShiftModifier);
        release(Qt::LeftButton, c.to, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(w().preferences().listWidthRatio, c.widthRatio);
        EXPECT_FLOAT_EQ(w().preferences().listHeightRatio, c.heightRatio);
        EXPECT_EQ(!w().lstF->isHidden(), c.filesShown);
        // When the height ratio is 1 the notes list is expected to stay shown, which overrides
        // notesShown in the bottom case.
        EXPECT_EQ(!w().lstN->isHidden(), c.notesShown || c.heightRatio == 1);
    }
}

TEST_F(MouseTest, HiddenListsComeBackWithAShiftDragFromTheLeftEdge) {
    startWith({{"a", "x"}});
    // A release at x 5 is in the hide zone, so both lists go and the text area starts at five
    // percent of the page width less the margin.
    drag(Qt::LeftButton, {w().lstF->width() + 1.0, 300}, {5, 300}, Qt::ShiftModifier);
    ASSERT_TRUE(w().lstF->isHidden());
    ASSERT_TRUE(w().lstN->isHidden());
    EXPECT_EQ(w().listWidth(), 0);
    EXPECT_FLOAT_EQ(w().textArea().left, 0.05f * (page().width() - px(255)));
    // Shift with Ctrl is no list drag: it draws a frame.
    drag(Qt::LeftButton, {10, 300}, {100, 350}, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(w().frameShown());
    EXPECT_TRUE(w().lstN->isHidden());
    // A Shift drag from the left edge while the lists are hidden brings both back, sized to the
    // release point.
    drag(Qt::LeftButton, {10, 300}, {200, 100}, Qt::ShiftModifier);
    EXPECT_FALSE(w().lstF->isHidden());
    EXPECT_FALSE(w().lstN->isHidden());
    EXPECT_EQ(w().lstF->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(MouseTest, WhiteboardHidesTheNoteAndBackToNotesShowsIt) {
    // The eighteenth line of Ostrak.ini is 0 here, and the whiteboard item must be visible before
    // it is triggered.
    writeFile(folder.file("Ostrak.ini"), Text(17, '\r') + "0\r");
    startWith({{"a", "some text"}});
    ASSERT_TRUE(w().mnuToolsWhiteboard->isVisible());
    w().mnuToolsWhiteboard->trigger();
    EXPECT_TRUE(w().whiteboardOn());
    EXPECT_EQ(w().mnuToolsWhiteboard->text(), "Back to notes");
    // In whiteboard mode no note lines are laid out, so only the frame can be painted.
    EXPECT_TRUE(content().lines.empty());
    // Drawing works as everywhere, the frame is painted alone.
    drag(Qt::LeftButton, {300, 100}, {400, 200});
    EXPECT_FALSE(content().frame.isEmpty());
    EXPECT_TRUE(content().lines.empty());
    EXPECT_EQ(colored(shot(), content().foreColor), 0);

    w().mnuToolsWhiteboard->trigger();
    EXPECT_FALSE(w().whiteboardOn());
    EXPECT_EQ(w().mnuToolsWhiteboard->text(), "Whiteboard");
    // The lists come back even though their width ratio is 0.
    EXPECT_FALSE(w().lstF->isHidden());
    EXPECT_FALSE(w().lstN->isHidden());
    EXPECT_EQ(printed(), (std::vector<Text>{"some text"}));
    EXPECT_EQ(w().noteText(), "some text");
}

TEST_F(MouseTest, AResizeInWhiteboardModeKeepsTheListsHidden) {
    // start() with no collection given comes up in whiteboard mode, which the next line asserts.
    ASSERT_TRUE(start());
    ASSERT_TRUE(w().whiteboardOn());
    w().showNormal();
    w().resize(640, 480);
    QApplication::processEvents();
    ASSERT_EQ(page().width(), 640);
    EXPECT_TRUE(w().lstF->isHidden());
    EXPECT_TRUE(w().lstN->isHidden());
    w().mnuToolsWhiteboard->trigger();
    // Leaving the whiteboard lays the collections list out 96 pixels wide on the 640-pixel page
    // and eight percent of the page high.
    EXPECT_EQ(w().lstF->geometry(), QRect(0, 0, 96, std::lround(0.08 * page().height())));
    EXPECT_FALSE(w().lstN->isHidden());
}

TEST_F(MouseTest, TestShowsTheFrameInTwips) {
    startWith({{"a", manyLines()}, {"b", manyLines()}});
    // With 96/1440 pixels per twip each pixel is 15 twips: the drag from (400,300) to (250,100)
    // reports 6000, 4500, 3750 and 1500, in the order x1, y1, x2, y2.
    ASSERT_DOUBLE_EQ(ui::pixelsPerTwip(), 96.0 / 1440);
    // Before any frame is drawn the four coordinates read 0.
    dialogs.expectMessage("Frame coordinates:\n0\n0\n0\n0", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().mnuToolsTest->trigger();
    drag(Qt::LeftButton, {400, 300}, {250, 100});
    dialogs.expectMessage("Frame coordinates:\n6000\n4500\n3750\n1500");
    w().mnuToolsTest->trigger();
    // The corners stay known after the frame is forgotten.
    clickRow(w().lstN, 1);
    ASSERT_FALSE(w().frameShown());
    dialogs.expectMessage("Frame coordinates:\n6000\n4500\n3750\n1500");
    w().mnuToolsTest->trigger();
    // y is on the page: the scrolled-away height is added.
    w().vsbA->setValue(10);
    const float offset = w().scrollOffset();
    ASSERT_GT(offset, 0);
    drag(Qt::LeftButton, {100, 20}, {200, 40});
    char y1[32], y2[32];
    // The expected y values use the same float and %.7g formatting as the message, so that
    // fractional offsets compare exactly.
    std::snprintf(y1, sizeof y1, "%.7g", static_cast<float>((20 + offset) * 15));
    std::snprintf(y2, sizeof y2, "%.7g", static_cast<float>((40 + offset) * 15));
    dialogs.expectMessage(Text("Frame coordinates:\n1500\n") + y1 + "\n3000\n" + y2);
    w().mnuToolsTest->trigger();
}

} // namespace
} // namespace velmora::test
