// QtDialogs: the Dialogs port shown as Qt message and input boxes.
#pragma once

#include "base/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace velmora::ui {

class QtDialogs : public Dialogs {
public:
    /// Boxes are centred on `parent` when it is given.
    explicit QtDialogs(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    DialogAnswer message(const Text &text, MessageIcon icon, MessageButtons buttons,
                         DialogAnswer defaultButton, const Text &title) override;
    Text input(const Text &prompt, const Text &title, const Text &defaultAnswer) override;
    Text maskedInput(const Text &prompt, const Text &title, const Text &defaultAnswer) override;
    void beep() override;

private:
    Text ask(const Text &prompt, const Text &title, const Text &defaultAnswer, bool masked);

    QPointer<QWidget> parent_;
};

} // namespace velmora::ui
