// FrmMain: the frame, freehand drawing, dragging the lists to size, the
// whiteboard and the Test item.
//
// A frame or a freehand line drawn while the mouse moves is drawn straight
// onto the page, over the text, until the next PaintAll; a frame that is
// shown is then painted again under the text. Erasing a frame over-paints
// it in the back colour, text included, until that PaintAll.
#include "viewer/frm_main.h"

#include "ui/twips.h"
#include "viewer/color_value.h"

#include <cmath>
#include <cstdio>

namespace velmora::viewer {
namespace {

// Distances of a list drag, in twips: how far right of the lists a Shift
// press still starts one, and how close to an edge a list is hidden.
constexpr double kDragReach = 60;
constexpr double kDragEdge = 300;

/// The keys held, as a bit set: 1 Shift, 2 Ctrl, 4 Alt.
int shiftBits(Qt::KeyboardModifiers shift) {
    return (shift & Qt::ShiftModifier ? 1 : 0) | (shift & Qt::ControlModifier ? 2 : 0) |
           (shift & Qt::AltModifier ? 4 : 0);
}

/// The buttons held, as a bit set: 1 left, 2 right, 4 middle.
int buttonBits(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

/// A coordinate in twips in the default text form of a single float.
Text twipsText(float pixels) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<float>(pixels / ui::pixelsPerTwip()));
    return buf;
}

} // namespace

QRegion FrmMain::frameRegion() const {
    return frameArea(QPointF(frame_.x1, frame_.y1 - scrollOffset_),
                     QPointF(frame_.x2, frame_.y2 - scrollOffset_), prefs_.frameWidth,
                     prefs_.frameFilled != 0);
}

void FrmMain::drawDirect(DirectDrawing drawing) {
    std::vector<DirectDrawing> &drawings = page_->content().drawings;
    if (drawing.kind == DirectDrawing::Kind::Area) {
        // An area drawn exactly over the last one hides it, and areas of one
        // colour in a row are one area: a frame dragged across the page
        // leaves one erased area and the frame where it is now.
        if (!drawings.empty() && drawings.back().kind == DirectDrawing::Kind::Area &&
            drawings.back().area == drawing.area)
            drawings.pop_back();
        if (!drawings.empty() && drawings.back().kind == DirectDrawing::Kind::Area &&
            drawings.back().color == drawing.color) {
            drawings.back().area += drawing.area;
            page_->update();
            return;
        }
    }
    drawings.push_back(std::move(drawing));
    page_->update();
}

void FrmMain::PaintFrameBoth(const QColor &Frc) {
    lineWidth_ = prefs_.frameWidth;
    DirectDrawing drawing;
    drawing.kind = DirectDrawing::Kind::Area;
    drawing.area = frameRegion();
    drawing.color = Frc;
    drawDirect(std::move(drawing));
}

void FrmMain::PaintFrameOn() {
    PaintFrameBoth(colorOfValue(prefs_.frameColor, palette()));
    frameShown_ = true;
}

void FrmMain::PaintFrameOff() {
    if (!frameShown_)
        return;
    PaintFrameBoth(backColor());
    frameShown_ = false;
}

void FrmMain::Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF at) {
    const auto x = static_cast<float>(at.x());
    const auto y = static_cast<float>(at.y());
    // The width of the lists counts even while they are hidden, so a drag
    // from the left edge brings hidden lists back.
    if (shiftBits(shift) == 1 && x < lstF->width() + ui::twipsToPixels(kDragReach)) {
        listDragging_ = true;
        return;
    }
    lastX_ = x;
    lastY_ = y;
    if (button != Qt::LeftButton) {
        freeDrawing_ = true;
        lineWidth_ = prefs_.freeDrawWidth;
        // A press that does not move sets one point.
        DirectDrawing point;
        point.kind = DirectDrawing::Kind::Point;
        point.from = QPointF(x, y);
        point.color = colorOfValue(prefs_.freeDrawColor, palette());
        point.width = lineWidth_;
        drawDirect(std::move(point));
        return;
    }
    freeDrawing_ = false;
    PaintFrameOff();
    frame_.x1 = x;
    frame_.y1 = y + scrollOffset_;
}

void FrmMain::Form_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPointF at) {
    const int button = buttonBits(buttons);
    if (button == 0)
        return;
    const auto x = static_cast<float>(at.x());
    const auto y = static_cast<float>(at.y());
    if (button == 1 && listDragging_) {
        lstF->hide();
        lstN->hide();
        const int edge = ui::twipsToPixels(kDragEdge);
        if (x < edge)
            return;
        const int width = static_cast<int>(std::lround(x));
        lstF->resize(width, lstF->height());
        lstN->resize(width, lstN->height());
        int h = page_->height();
        if (y < edge) {
            lstN->move(lstN->x(), 0);
        } else {
            const int top = static_cast<int>(std::lround(y));
            lstF->resize(lstF->width(), top);
            lstN->move(lstN->x(), top);
            lstF->show();
            h = page_->height() - top;
            if (h < edge)
                return;
        }
        lstN->resize(lstN->width(), h);
        lstN->show();
        return;
    }
    if (button == 1) {
        if (x == lastX_ && y == lastY_)
            return;
        PaintFrameOff();
        frame_.x2 = x;
        frame_.y2 = y + scrollOffset_;
        PaintFrameOn();
        return;
    }
    DirectDrawing drawing;
    drawing.color = colorOfValue(prefs_.freeDrawColor, palette());
    drawing.width = lineWidth_;
    drawing.from = QPointF(x, y);
    if (x != lastX_ || y != lastY_) {
        drawing.kind = DirectDrawing::Kind::Line;
        drawing.from = QPointF(lastX_, lastY_);
        drawing.to = QPointF(x, y);
        lastX_ = x;
        lastY_ = y;
    } else {
        drawing.kind = DirectDrawing::Kind::Point;
    }
    drawDirect(std::move(drawing));
}

void FrmMain::Form_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF at) {
    if (freeDrawing_)
        return;
    if (listDragging_) {
        ListDragEnd();
        listDragging_ = false;
        // The page uncovered by the lists is painted again.
        PaintAll();
        return;
    }
    frame_.x2 = static_cast<float>(at.x());
    frame_.y2 = static_cast<float>(at.y()) + scrollOffset_;
    PaintAll();
}

void FrmMain::ListDragEnd() {
    const double scaleWidth = page_->width();
    const double scaleHeight = page_->height();
    if (scaleWidth <= 0 || scaleHeight <= 0)
        return;
    if (lstF->width() > scaleWidth / 2) {
        const int half = static_cast<int>(scaleWidth / 2);
        lstF->resize(half, lstF->height());
        lstN->resize(half, lstN->height());
    }
    prefs_.listWidthRatio = static_cast<float>(lstF->width() / scaleWidth);
    if (!lstF->isHidden()) {
        if (lstF->height() > scaleHeight)
            lstF->resize(lstF->width(), static_cast<int>(scaleHeight));
        prefs_.listHeightRatio =
            lstN->isHidden() ? 1.0f : static_cast<float>(lstF->height() / scaleHeight);
    } else {
        prefs_.listHeightRatio = 0;
        if (lstN->isHidden())
            prefs_.listWidthRatio = 0;
    }
    ResizeListsAndMargins();
}

void FrmMain::mnuToolsWhiteboard_Click() {
    whiteboardOn_ = !whiteboardOn_;
    lstF->setVisible(!whiteboardOn_);
    lstN->setVisible(!whiteboardOn_);
    mnuToolsWhiteboard->setText(whiteboardOn_ ? "Back to notes" : "Whiteboard");
    // The page comes back cleared, or with the note, once the menu is gone.
    PaintAll();
}

void FrmMain::mnuToolsTest_Click() {
    dialogs_.message("Frame coordinates:\n" + twipsText(frame_.x1) + "\n" + twipsText(frame_.y1) +
                     "\n" + twipsText(frame_.x2) + "\n" + twipsText(frame_.y2));
}

} // namespace velmora::viewer
