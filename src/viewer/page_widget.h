// PageWidget: the viewer's page, the client area below the menu bar.
//
// The widget keeps no picture of its own. The window fills its content (the
// frame and the lines of the last full paint, or a cleared page with one
// line of text, and whatever was drawn straight onto the page since) and
// every paint event draws that content: back colour, frame, lines, then the
// direct drawings in the order they were made. The lists and the scroll bar
// are children of the page. Presses, moves and releases of the mouse on the
// bare page and its resizes are passed on to the window.
#pragma once

#include "viewer/core/page_wrap.h"

#include <QColor>
#include <QRegion>
#include <QWidget>
#include <string_view>
#include <vector>

namespace velmora::viewer {

/// Something drawn straight onto the page between two full paints: a
/// freehand line or point, or an area filled in one colour (a frame drawn
/// or erased while it is dragged).
struct DirectDrawing {
    enum class Kind { Line, Point, Area };
    Kind kind = Kind::Line;
    QPointF from;
    QPointF to;
    QRegion area;
    QColor color;
    int width = 1;
};

struct PageContent {
    QColor backColor = Qt::white;
    QColor foreColor = Qt::black;
    /// A cleared page shows only the back colour and `banner`.
    bool cleared = false;
    QString banner;
    QPointF bannerAt;
    /// The frame under the lines; an empty area when none is shown.
    QRegion frame;
    QColor frameColor;
    std::vector<PageLine> lines;
    std::vector<DirectDrawing> drawings;
};

/// The pixels that a frame with corners `a` and `b` covers when drawn with
/// lines `width` pixels wide centred on its edges: the whole box when
/// `filled`, otherwise its border. A width below 1 draws as 1.
QRegion frameArea(QPointF a, QPointF b, int width, bool filled);

/// The text that `bytes` print as: the Windows-1250 characters, and each
/// control character (a tab, a lone CR or LF) as its visible symbol, so that
/// it is measured and shown like any other character.
QString printableText(std::string_view bytes);

/// How the page measures text in `font`: the printable text's width in
/// fractions of a pixel, counted as whole-pixel font metrics round it.
PageFont pageFontOf(const QFont &font);

class PageWidget : public QWidget {
    Q_OBJECT

public:
    explicit PageWidget(QWidget *parent = nullptr);

    PageContent &content() { return content_; }
    const PageContent &content() const { return content_; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PageContent content_;
};

} // namespace velmora::viewer
