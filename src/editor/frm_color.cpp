/*
 * Shows one coloured label per colour code and lets a double click repick a band's colour,
 * rewriting the band's text. codes() reads those texts back, so the caller gets exactly what the
 * labels show. Colours pass between codes and Qt as an int with red in the low byte.
 */
#include "editor/frm_color.h"

#include "editor/core/color_codes.h"
#include "ui/pickers.h"
#include "ui/text_bridge.h"
#include "ui/twips.h"
#include "ui/widgets.h"

#include <QEvent>
#include <QResizeEvent>

namespace velmora::editor {
namespace {

// Red is in bits 0-7, green in 8-15 and blue in 16-23: 0x0080FF gives red 255, green 128, blue 0.
QColor colorOf(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t valueOf(const QColor &color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

} // namespace

FrmColor::FrmColor(const std::vector<Text> &codes, ui::Pickers &pickers, QWidget *parent)
    : QDialog(parent), pickers_(pickers) {
    setObjectName("frmColor");
    setWindowTitle("Colors");
    setModal(true);
    QFont font("MS Sans Serif", 12);
    for (const Text &code : codes) {
        auto *label = new QLabel(ui::toQString(code), this);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        ui::setBackColor(label, colorOf(HexToColor(code)));
        // The window filters each label's events to catch its double click.
        label->installEventFilter(this);
        lblC.push_back(label);
    }
    resize(ui::twipsToPixels(2868), ui::twipsToPixels(2832));
}

std::vector<Text> FrmColor::codes() const {
    std::vector<Text> result;
    for (const QLabel *label : lblC)
        result.push_back(ui::toText(label->text()));
    return result;
}

void FrmColor::lblC_DblClick(size_t index) {
    QLabel *band = lblC.at(index);
    const QColor start = band->palette().color(QPalette::Window);
    const QColor chosen = pickers_.pickColor(start, this).value_or(start);
    ui::setBackColor(band, chosen);
    band->setText(ui::toQString(ColorToHex(valueOf(chosen))));
}

void FrmColor::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    const int count = static_cast<int>(lblC.size());
    const int w = event->size().width();
    const int h = event->size().height();
    // A height smaller than the band count would give labels of zero height, so the layout is left
    // as it is.
    if (count == 0 || h / count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        // Computing edges from i*h/count spreads the rounding: h=100 and count=3 give heights 33,
        // 33 and 34, and the last band ends exactly at h.
        const int top = i * h / count;
        const int bottom = (i + 1) * h / count;
        lblC[static_cast<size_t>(i)]->setGeometry(0, top, w, bottom - top);
    }
}

bool FrmColor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < lblC.size(); ++i) {
            if (lblC[i] == watched) {
                lblC_DblClick(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::editor
