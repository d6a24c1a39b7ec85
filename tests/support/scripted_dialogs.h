// ScriptedDialogs: the test implementation of the Dialogs port.
//
// A test lists the dialogs it expects, in order, with the answer each gives.
// Each dialog shown is checked against the next expectation (its text, and
// its icon, buttons and default when the expectation names them); a dialog
// that was not expected, or an expectation left over when the object dies,
// fails the test.
#pragma once

#include "base/dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

class ScriptedDialogs : public Dialogs {
public:
    ~ScriptedDialogs() override;

    /// Expects a message box with exactly `text`; answers `answer`.
    ScriptedDialogs &expectMessage(const Text &text, DialogAnswer answer = DialogAnswer::Ok);
    /// As above, and checks the icon, the buttons and the default button.
    ScriptedDialogs &expectMessage(const Text &text, MessageIcon icon, MessageButtons buttons,
                                   DialogAnswer answer,
                                   DialogAnswer defaultButton = DialogAnswer::None);
    /// Expects an input box with `prompt`; answers `answer` (empty = Cancel).
    /// When `defaultAnswer` is given, the box must propose exactly it.
    ScriptedDialogs &expectInput(const Text &prompt, const Text &answer,
                                 std::optional<Text> defaultAnswer = std::nullopt,
                                 std::optional<Text> title = std::nullopt);
    /// The same for a masked input box.
    ScriptedDialogs &expectMaskedInput(const Text &prompt, const Text &answer,
                                       std::optional<Text> defaultAnswer = std::nullopt,
                                       std::optional<Text> title = std::nullopt);
    ScriptedDialogs &expectBeep();

    /// Fails the test for every expectation not yet met, and forgets them.
    void verifyDone();
    /// Whether every expectation has been met.
    bool done() const { return expected_.empty(); }

    /// Every dialog text shown so far, in order (beeps as "<beep>").
    const std::vector<Text> &shown() const { return shown_; }

    /// Called with the text of every message box as it is shown, before it
    /// is answered: to look at the window as the user sees it behind the box.
    std::function<void(const Text &)> onMessage;

    DialogAnswer message(const Text &text, MessageIcon icon, MessageButtons buttons,
                         DialogAnswer defaultButton, const Text &title) override;
    Text input(const Text &prompt, const Text &title, const Text &defaultAnswer) override;
    Text maskedInput(const Text &prompt, const Text &title, const Text &defaultAnswer) override;
    void beep() override;

private:
    enum class Kind { Message, Input, MaskedInput, Beep };
    struct Expected {
        Kind kind = Kind::Message;
        Text text;
        std::optional<MessageIcon> icon;
        std::optional<MessageButtons> buttons;
        std::optional<DialogAnswer> defaultButton;
        std::optional<Text> defaultAnswer;
        std::optional<Text> title;
        DialogAnswer answer = DialogAnswer::Ok;
        Text inputAnswer;
    };

    static Expected expectation(Kind kind, const Text &text) {
        Expected e;
        e.kind = kind;
        e.text = text;
        return e;
    }
    Text askInput(Kind kind, const Text &prompt, const Text &title, const Text &defaultAnswer);

    std::deque<Expected> expected_;
    std::vector<Text> shown_;
};

} // namespace velmora::test
