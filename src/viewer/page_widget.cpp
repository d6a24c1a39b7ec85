#include "viewer/page_widget.h"

#include "ui/control_symbols.h"
#include "ui/text_bridge.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace velmora::viewer {
namespace {

// The widest line a frame is drawn with; wider settings draw this wide.
constexpr int kWidestLine = 32767;

int whole(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

} // namespace

QRegion frameArea(QPointF a, QPointF b, int width, bool filled) {
    const int w = std::clamp(width, 1, kWidestLine);
    const int left = std::min(whole(a.x()), whole(b.x()));
    const int right = std::max(whole(a.x()), whole(b.x()));
    const int top = std::min(whole(a.y()), whole(b.y()));
    const int bottom = std::max(whole(a.y()), whole(b.y()));
    // A line w pixels wide centred on an edge reaches w / 2 pixels outside it.
    const int outside = w / 2;
    const QRect outer(QPoint(left - outside, top - outside),
                      QPoint(right + w - 1 - outside, bottom + w - 1 - outside));
    if (filled)
        return QRegion(outer);
    return QRegion(outer).subtracted(QRegion(outer.adjusted(w, w, -w, -w)));
}

QString printableText(std::string_view bytes) {
    QString text = ui::toQString(bytes);
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QChar(ui::controlSymbol(c.unicode()));
    }
    return text;
}

PageFont pageFontOf(const QFont &font) {
    // The exact widths can be summed character by character, which the
    // rounded ones of QFontMetrics cannot; the rounding is applied after.
    const QFontMetricsF metrics(font);
    return PageFont{
        [metrics](std::string_view text) { return metrics.horizontalAdvance(printableText(text)); },
        true, font.key().toStdString()};
}

PageWidget::PageWidget(QWidget *parent) : QWidget(parent) {
    setObjectName("page");
    // Every paint draws the whole page from the content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), content_.backColor);
    p.setFont(font());
    p.setPen(content_.foreColor);
    const int ascent = QFontMetrics(font()).ascent();
    if (content_.cleared) {
        if (!content_.banner.isEmpty())
            p.drawText(content_.bannerAt + QPointF(0, ascent), content_.banner);
    } else {
        for (const QRect &r : content_.frame)
            p.fillRect(r, content_.frameColor);
        // Text is drawn without a background, so a filled frame shows
        // behind it.
        for (const PageLine &line : content_.lines)
            p.drawText(QPointF(line.x, line.y + ascent), printableText(line.text));
    }
    for (const DirectDrawing &d : content_.drawings) {
        if (d.kind == DirectDrawing::Kind::Area) {
            for (const QRect &r : d.area)
                p.fillRect(r, d.color);
            continue;
        }
        p.setPen(QPen(d.color, std::max(d.width, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (d.kind == DirectDrawing::Kind::Line)
            p.drawLine(d.from, d.to);
        else
            p.drawPoint(d.from);
    }
}

void PageWidget::mousePressEvent(QMouseEvent *event) {
    emit mouseDown(event->button(), event->modifiers(), event->position());
}

void PageWidget::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMove(event->buttons(), event->modifiers(), event->position());
}

void PageWidget::mouseReleaseEvent(QMouseEvent *event) {
    emit mouseUp(event->button(), event->modifiers(), event->position());
}

void PageWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace velmora::viewer
