// Small widgets the windows of the suite share: a label and a button that
// report which mouse button went down with which keys held, and the colour
// helpers that paint controls in their table colours.
#pragma once

#include <QLabel>
#include <QPushButton>

namespace velmora::ui {

/// A label that reports mouse presses.
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

/// A push button that also reports presses of the right and middle buttons.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

/// Sets the text of a label that sizes itself to its text; a label with no
/// text is hidden, so that its background leaves no box behind.
void setAutoSizeText(QLabel *label, const QString &text);

/// A colour given as 0xRRGGBB.
inline QColor rgb(unsigned value) {
    return QColor::fromRgb(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
}

/// Fills the background of `widget` (a label, button or text box) with
/// `color`; a push button's face shows exactly that colour.
void setBackColor(QWidget *widget, const QColor &color);

/// The style sheet that draws a push button's face in `color`, with a
/// border and a darker face while it is pressed.
QString buttonStyleSheet(const QColor &color);

} // namespace velmora::ui
