#include "ui/widgets.h"

#include <QMouseEvent>

namespace velmora::ui {

void ClickLabel::mousePressEvent(QMouseEvent *event) {
    emit mouseDown(event->button(), event->modifiers());
    QLabel::mousePressEvent(event);
}

void CommandButton::mousePressEvent(QMouseEvent *event) {
    emit mouseDown(event->button(), event->modifiers());
    QPushButton::mousePressEvent(event);
}

void setBackColor(QWidget *widget, const QColor &color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace velmora::ui
