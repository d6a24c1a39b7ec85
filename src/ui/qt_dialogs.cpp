/*
 * Shows the core's message and input requests as Qt QMessageBox and QInputDialog boxes over the
 * parent, and maps their results back to the core's answer types.
 */
#include "ui/qt_dialogs.h"

#include "ui/text_bridge.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace velmora::ui {
namespace {

/// The width an input box's prompt wraps at.
constexpr int kPromptWidth = 360;

// An empty title falls back to the application name that Qt holds.
QString titleOrProgramName(const Text &title) {
    return title.empty() ? QCoreApplication::applicationName() : toQString(title);
}

QMessageBox::StandardButton standardButton(DialogAnswer answer) {
    switch (answer) {
    case DialogAnswer::Ok:
        return QMessageBox::Ok;
    case DialogAnswer::Cancel:
        return QMessageBox::Cancel;
    case DialogAnswer::Yes:
        return QMessageBox::Yes;
    case DialogAnswer::No:
        return QMessageBox::No;
    // DialogAnswer::None maps to NoButton; message() calls this only for other answers.
    case DialogAnswer::None:
        break;
    }
    return QMessageBox::NoButton;
}

} // namespace

DialogAnswer QtDialogs::message(const Text &text, MessageIcon icon, MessageButtons buttons,
                                DialogAnswer defaultButton, const Text &title) {
    QMessageBox box(parent_);
    box.setWindowTitle(titleOrProgramName(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQString(text));
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Exclamation:
        // The core's exclamation icon is shown as Qt's warning icon.
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons set;
    // The escape button is the answer given when the box is dismissed: Cancel where there is one,
    // No for Yes/No, otherwise Ok.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok:
        set = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    box.setEscapeButton(escape);
    // Without a requested default, Qt picks the default button itself.
    if (defaultButton != DialogAnswer::None)
        box.setDefaultButton(standardButton(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    case QMessageBox::Cancel:
        return DialogAnswer::Cancel;
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    default:
        break;
    }
    // Any other result from exec is read as the escape button's answer, so a YesNo box that
    // returns no standard button gives No.
    switch (escape) {
    case QMessageBox::Cancel:
        return DialogAnswer::Cancel;
    case QMessageBox::No:
        return DialogAnswer::No;
    default:
        return DialogAnswer::Ok;
    }
}

// Runs a text input box for both input() and maskedInput(). A cancelled box and an empty entry
// both return empty Text, so callers cannot tell them apart.
Text QtDialogs::ask(const Text &prompt, const Text &title, const Text &defaultAnswer, bool masked) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(titleOrProgramName(title));
    dialog.setLabelText(toQString(prompt));
    // A long prompt wraps, as an input box's prompt does, rather than
    // stretching the box across the screen.
    if (auto *label = dialog.findChild<QLabel *>()) {
        label->setWordWrap(true);
        label->setMinimumWidth(kPromptWidth);
    }
    dialog.setTextValue(toQString(defaultAnswer));
    // Password echo hides the typed characters but returns the text unchanged.
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return toText(dialog.textValue());
}

Text QtDialogs::input(const Text &prompt, const Text &title, const Text &defaultAnswer) {
    return ask(prompt, title, defaultAnswer, false);
}

Text QtDialogs::maskedInput(const Text &prompt, const Text &title, const Text &defaultAnswer) {
    return ask(prompt, title, defaultAnswer, true);
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace velmora::ui
