// Dialogs: the port through which the core and the windows talk to the user.
//
// Decisions such as "save first?" or "overwrite?" are made by code that asks
// through this interface, so that they run the same under a window and in a
// test. All texts are Windows-1250 Text; a message breaks lines with LF.
// Implementations: QtDialogs (src/ui, message and input boxes) and
// ScriptedDialogs (tests/support, expects each dialog in order).
#pragma once

#include "base/text.h"

namespace velmora {

enum class MessageIcon { None, Information, Question, Exclamation, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class DialogAnswer { None, Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows a message box and returns the button chosen. Closing the box
    /// without a button gives Cancel where there is one, else No, else Ok.
    /// `defaultButton` None means the first button. An empty `title` means
    /// the running program's name.
    virtual DialogAnswer message(const Text &text, MessageIcon icon = MessageIcon::None,
                                 MessageButtons buttons = MessageButtons::Ok,
                                 DialogAnswer defaultButton = DialogAnswer::None,
                                 const Text &title = {}) = 0;

    /// Shows a one-line input box. Cancel returns an empty text, so Cancel
    /// and an empty answer are the same.
    virtual Text input(const Text &prompt, const Text &title = {},
                       const Text &defaultAnswer = {}) = 0;

    /// As input(), but the typed characters are not shown on screen.
    virtual Text maskedInput(const Text &prompt, const Text &title = {},
                             const Text &defaultAnswer = {}) = 0;

    virtual void beep() = 0;
};

} // namespace velmora
