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

void setAutoSizeText(QLabel *label, const QString &text) {
    label->setText(text);
    if (text.isEmpty()) {
        label->hide();
        return;
    }
    label->adjustSize();
    label->show();
}

void setBackColor(QWidget *widget, const QColor &color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
    if (qobject_cast<QPushButton *>(widget) != nullptr)
        widget->setStyleSheet(buttonStyleSheet(color));
}

QString buttonStyleSheet(const QColor &color) {
    // The style would lighten the palette colour and lay a gradient over
    // it; a style sheet fills the face with the colour itself and keeps a
    // border, the focus and the pressed state visible.
    return QStringLiteral("QPushButton { background-color: %1; border: 1px solid #707070;"
                          " border-radius: 2px; padding: 0px; }"
                          " QPushButton:focus { border-color: palette(highlight); }"
                          " QPushButton:pressed { background-color: %2; border-color: #303030; }"
                          " QPushButton:disabled { border-color: #b0b0b0; }")
        .arg(color.name(), color.darker(125).name());
}

} // namespace velmora::ui
