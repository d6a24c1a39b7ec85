// FrmMain: painting the page, scrolling, the layout of the lists and the
// text area, the margins and the font menu items.
//
// PaintAll builds what the page shows (frame, then the wrapped lines) and
// asks for a repaint; the page draws it in its paint event. The first
// PaintAll after PaintInit wraps the whole note and sets the steps of the
// scroll bar; later ones stop at the first line below the text area. The
// lines stay wrapped in shownNote_ until the note, the page font or the
// text area's width changes, so a paint costs only the lines it prints.
#include "viewer/frm_main.h"

#include "base/errors.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"
#include "ui/twips.h"
#include "viewer/color_value.h"
#include "viewer/core/page_wrap.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <cmath>

namespace velmora::viewer {
namespace {

// The sizes that "<" and ">" try, in points.
constexpr double kSizeStep = 0.25;
constexpr double kLargestSize = 120;
constexpr double kSmallestSize = 0.25;

/// `value` as a whole number of pixels for a list's size or place; throws
/// Failure when a list cannot take it (negative, or beyond any widget).
int listPixels(double value) {
    if (!(value >= 0) || value > QWIDGETSIZE_MAX)
        throw Failure(kInvalidPropertyValueError);
    return static_cast<int>(std::lround(value));
}

void setListWidth(QWidget *list, double width) {
    list->resize(listPixels(width), list->height());
}

void setListHeight(QWidget *list, double height) {
    list->resize(list->width(), listPixels(height));
}

void setListTop(QWidget *list, double top) {
    list->move(list->x(), listPixels(top));
}

/// The point size that `font` really gets at `size` points: the font system
/// applies whole pixels, so this is the point size of that pixel size.
double appliedPointSize(QFont font, double size, double dpi) {
    font.setPointSizeF(size);
    return QFontInfo(font).pixelSize() * 72.0 / dpi;
}

} // namespace

QColor FrmMain::backColor() const {
    return colorOfValue(prefs_.mainBackColor, palette());
}

QColor FrmMain::foreColor() const {
    return colorOfValue(prefs_.mainForeColor, palette());
}

float FrmMain::lineHeight() const {
    return static_cast<float>(QFontMetrics(page_->font()).size(Qt::TextSingleLine, "W").height());
}

void FrmMain::PaintAll() {
    PageContent &content = page_->content();
    content.backColor = backColor();
    content.foreColor = foreColor();
    content.cleared = false;
    content.banner.clear();
    content.drawings.clear();
    content.lines.clear();
    content.frame = QRegion();
    if (frameShown_) {
        lineWidth_ = prefs_.frameWidth;
        content.frame = frameRegion();
        content.frameColor = colorOfValue(prefs_.frameColor, palette());
    }
    if (!whiteboardOn_) {
        WrappedPage wrapped = shownNote_.wrap(area_, scrollOffset_, lineHeight(), pageMeasured_,
                                              pageFontOf(page_->font()));
        content.lines = std::move(wrapped.lines);
        if (wrapped.metrics) {
            scrollUnit_ = wrapped.metrics->scrollUnit;
            vsbA->setPageStep(wrapped.metrics->largeChange);
            vsbA->setSingleStep(wrapped.metrics->smallChange);
            pageMeasured_ = true;
        }
    }
    page_->update();
}

void FrmMain::PaintInit() {
    frameShown_ = false;
    pageMeasured_ = false;
    vsbA->setValue(0); // runs vsbA_Change when it was not at the top
    scrollOffset_ = 0;
}

void FrmMain::vsbA_Change() {
    scrollOffset_ = vsbA->value() * scrollUnit_;
    PaintAll();
    // The arrow keys go on moving through the notes.
    if (lstN->isVisible())
        lstN->setFocus();
}

void FrmMain::Form_Resize() {
    ResizeListsAndMargins();
    const int left = page_->width() - vsbA->width();
    if (left > 0)
        vsbA->move(left, 0);
    const int height = page_->height() - vsbA->y();
    if (height > 0)
        vsbA->resize(vsbA->width(), height);
    PaintInit();
    // The paint that follows every resize.
    PaintAll();
}

void FrmMain::ResizeListsAndMargins() {
    const double scaleWidth = page_->width();
    const double scaleHeight = page_->height();
    Text label;
    // Each step runs even when an earlier one was refused.
    auto step = [&](auto op) {
        try {
            op();
        } catch (const Failure &f) {
            dialogs_.message(failureBoxTextAfter("List resize error: " + label, f),
                             MessageIcon::Exclamation);
        }
    };
    // The whiteboard keeps the lists hidden, also when the window manager
    // maximizes the window only after the whiteboard was switched on.
    auto show = [this](QWidget *list) {
        if (!whiteboardOn_)
            list->show();
    };
    listWidth_ = static_cast<float>(prefs_.listWidthRatio * scaleWidth);
    if (listWidth_ == 0) {
        lstF->hide();
        lstN->hide();
    } else {
        label = "List Width";
        step([&] { setListWidth(lstF, listWidth_); });
        step([&] { setListWidth(lstN, listWidth_); });
        const double h = prefs_.listHeightRatio * scaleHeight;
        if (prefs_.listHeightRatio == 0) {
            label = "4 Note List Only";
            lstF->hide();
            step([&] { setListTop(lstN, 0); });
            step([&] { setListHeight(lstN, scaleHeight); });
            show(lstN);
        } else {
            label = "1 File List Height";
            step([&] { setListHeight(lstF, h); });
            show(lstF);
            label = "2 Note List Top";
            step([&] { setListTop(lstN, lstF->height()); });
            show(lstN);
            const double r = scaleHeight - lstN->y();
            label = "3 Note List Height";
            if (r > 0)
                step([&] { setListHeight(lstN, r); });
        }
    }
    ResizeMargins();
}

void FrmMain::ResizeMargins() {
    const MarginRatios margins{prefs_.marginLeftRatio, prefs_.marginRightRatio,
                               prefs_.marginTopRatio, prefs_.marginBottomRatio};
    const std::optional<AreaFit> fit =
        fitTextArea(static_cast<float>(page_->width()), static_cast<float>(page_->height()),
                    listWidth_, static_cast<float>(vsbA->width()), margins);
    if (!fit)
        return;
    areaWidth_ = fit->areaWidth;
    area_ = fit->area;
}

void FrmMain::CalculateWinMarRatios() {
    const std::optional<MarginRatios> margins =
        marginRatiosOf(area_, listWidth_, areaWidth_, static_cast<float>(page_->height()));
    if (!margins)
        return;
    prefs_.marginLeftRatio = margins->left;
    prefs_.marginRightRatio = margins->right;
    prefs_.marginTopRatio = margins->top;
    prefs_.marginBottomRatio = margins->bottom;
}

void FrmMain::SetFrameToMargins() {
    frame_.x1 = area_.left;
    frame_.y1 = area_.top + scrollOffset_;
    frame_.x2 = area_.left + area_.width;
    frame_.y2 = area_.bottom + scrollOffset_;
}

void FrmMain::mnuToolsMarginsDisplay_Click() {
    SetFrameToMargins();
    frameShown_ = true;
    PaintAll();
}

void FrmMain::mnuToolsMarginsZero_Click() {
    prefs_.marginLeftRatio = 0;
    prefs_.marginRightRatio = 0;
    prefs_.marginTopRatio = 0;
    prefs_.marginBottomRatio = 0;
    ResizeMargins();
    PaintInit();
    PaintAll();
}

void FrmMain::mnuToolsMarginsSet_Click() {
    if (!frameShown_) {
        dialogs_.message("No frame currently drawn.\nDraw a frame where the margins are to be set.",
                         MessageIcon::Question);
        return;
    }
    if (frame_.x1 > frame_.x2)
        std::swap(frame_.x1, frame_.x2);
    if (frame_.y1 > frame_.y2)
        std::swap(frame_.y1, frame_.y2);
    if (scrollOffset_ > frame_.y1) {
        dialogs_.message("The frame is too high.\nThe entire frame should be visible.",
                         MessageIcon::Exclamation);
        return;
    }
    const float d = frame_.y2 - scrollOffset_;
    if (d > page_->height()) {
        dialogs_.message("The frame is too low.\nThe entire frame should be visible.",
                         MessageIcon::Exclamation);
        return;
    }
    area_.left = frame_.x1;
    area_.top = frame_.y1 - scrollOffset_;
    area_.width = frame_.x2 - frame_.x1;
    area_.bottom = d;
    CalculateWinMarRatios();
    PaintInit();
    PaintAll();
}

void FrmMain::mnuFont_Click() {
    SetFont(page_);
    PaintAll();
}

void FrmMain::mnuFontPlus_Click() {
    stepFontSize(+1);
}

void FrmMain::mnuFontMinus_Click() {
    stepFontSize(-1);
}

void FrmMain::stepFontSize(int direction) {
    QFont font = page_->font();
    const double dpi = page_->logicalDpiY();
    // The size as the font really has it, which a size from the settings
    // file need not be.
    const double s = appliedPointSize(font, font.pointSizeF(), dpi);
    for (double size = s + direction * kSizeStep;
         direction > 0 ? size <= kLargestSize : size >= kSmallestSize;
         size += direction * kSizeStep) {
        const double applied = appliedPointSize(font, size, dpi);
        if (direction > 0 ? applied > s : (applied < s && applied > 0)) {
            font.setPointSizeF(applied);
            page_->setFont(font);
            PaintAll();
            return;
        }
    }
    dialogs_.beep();
}

} // namespace velmora::viewer
