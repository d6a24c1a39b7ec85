/*
 * Answers the program's dialogs from a queue filled by the expect calls. Each shown dialog is
 * recorded in shown_ and compared with the front expectation, which is then popped and gives the
 * answer. A dialog of the wrong kind, or one that arrives when the queue is empty, fails the test
 * and pops nothing. verifyDone, which the destructor also runs, reports the expectations left
 * over.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Indexed by Kind's numeric value, so these names must follow the enum's order: Message, Input,
// MaskedInput, Beep.
const char *kindName(int kind) {
    static const char *names[] = {"message box", "input box", "masked input box", "beep"};
    return names[kind];
}

} // namespace

ScriptedDialogs::~ScriptedDialogs() {
    // A scripted dialog that never appeared fails the test here, even when the test never calls
    // verifyDone itself.
    verifyDone();
}

ScriptedDialogs &ScriptedDialogs::expectMessage(const Text &text, DialogAnswer answer) {
    // Only the text and the answer are set here; the icon, buttons, default button and title stay
    // empty, and message skips the check for each empty one.
    Expected e = expectation(Kind::Message, text);
    e.answer = answer;
    expected_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectMessage(const Text &text, MessageIcon icon,
                                                MessageButtons buttons, DialogAnswer answer,
                                                DialogAnswer defaultButton) {
    Expected e = expectation(Kind::Message, text);
    e.icon = icon;
    e.buttons = buttons;
    e.defaultButton = defaultButton;
    e.answer = answer;
    expected_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectInput(const Text &prompt, const Text &answer,
                                              std::optional<Text> defaultAnswer,
                                              std::optional<Text> title) {
    Expected e = expectation(Kind::Input, prompt);
    e.inputAnswer = answer;
    e.defaultAnswer = std::move(defaultAnswer);
    e.title = std::move(title);
    expected_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectMaskedInput(const Text &prompt, const Text &answer,
                                                    std::optional<Text> defaultAnswer,
                                                    std::optional<Text> title) {
    Expected e = expectation(Kind::MaskedInput, prompt);
    e.inputAnswer = answer;
    e.defaultAnswer = std::move(defaultAnswer);
    e.title = std::move(title);
    expected_.push_back(std::move(e));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectBeep() {
    expected_.push_back(expectation(Kind::Beep, {}));
    return *this;
}

void ScriptedDialogs::verifyDone() {
    for (const Expected &e : expected_)
        ADD_FAILURE() << "expected " << kindName(static_cast<int>(e.kind)) << " \"" << e.text
                      << "\" was never shown";
    // Clearing stops an explicit call followed by the destructor from reporting the same
    // expectations twice.
    expected_.clear();
}

DialogAnswer ScriptedDialogs::message(const Text &text, MessageIcon icon, MessageButtons buttons,
                                      DialogAnswer defaultButton, const Text &title) {
    // Recorded before any check, so shown() lists unexpected dialogs too.
    shown_.push_back(text);
    // The hook runs before matching, so it also sees boxes that fail the test.
    if (onMessage)
        onMessage(text);
    if (expected_.empty() || expected_.front().kind != Kind::Message) {
        ADD_FAILURE() << "unexpected message box \"" << text << "\"";
        // Nothing is popped. Ok is answered when it is the only button, otherwise Cancel.
        return buttons == MessageButtons::Ok ? DialogAnswer::Ok : DialogAnswer::Cancel;
    }
    // Popped before the checks, so an expectation whose text differs is still used up, and the
    // next dialog is matched against the one after it.
    Expected e = std::move(expected_.front());
    expected_.pop_front();
    EXPECT_EQ(e.text, text) << "message box text";
    // Each optional part is checked only when the expectation set it; the enums are compared as
    // ints.
    if (e.icon) {
        EXPECT_EQ(static_cast<int>(*e.icon), static_cast<int>(icon))
            << "icon of \"" << text << "\"";
    }
    if (e.buttons) {
        EXPECT_EQ(static_cast<int>(*e.buttons), static_cast<int>(buttons))
            << "buttons of \"" << text << "\"";
    }
    if (e.defaultButton) {
        EXPECT_EQ(static_cast<int>(*e.defaultButton), static_cast<int>(defaultButton))
            << "default button of \"" << text << "\"";
    }
    if (e.title) {
        EXPECT_EQ(*e.title, title) << "title of \"" << text << "\"";
    }
    return e.answer;
}

Text ScriptedDialogs::askInput(Kind kind, const Text &prompt, const Text &title,
                               const Text &defaultAnswer) {
    shown_.push_back(prompt);
    // Input and masked input share this path, and the kind keeps an input box from matching a
    // masked expectation. On a mismatch the empty text returned is what an expectation answers for
    // Cancel.
    if (expected_.empty() || expected_.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << kindName(static_cast<int>(kind)) << " \"" << prompt
                      << "\"";
        return {};
    }
    Expected e = std::move(expected_.front());
    expected_.pop_front();
    EXPECT_EQ(e.text, prompt) << "input box prompt";
    if (e.defaultAnswer) {
        EXPECT_EQ(*e.defaultAnswer, defaultAnswer) << "default answer of \"" << prompt << "\"";
    }
    if (e.title) {
        EXPECT_EQ(*e.title, title) << "title of \"" << prompt << "\"";
    }
    return e.inputAnswer;
}

Text ScriptedDialogs::input(const Text &prompt, const Text &title, const Text &defaultAnswer) {
    return askInput(Kind::Input, prompt, title, defaultAnswer);
}

Text ScriptedDialogs::maskedInput(const Text &prompt, const Text &title,
                                  const Text &defaultAnswer) {
    return askInput(Kind::MaskedInput, prompt, title, defaultAnswer);
}

void ScriptedDialogs::beep() {
    // Recorded like the dialogs, under the fixed text "<beep>".
    shown_.push_back("<beep>");
    if (expected_.empty() || expected_.front().kind != Kind::Beep) {
        ADD_FAILURE() << "unexpected beep";
        return;
    }
    // A beep expectation has nothing else to check, so popping it is all that is done.
    expected_.pop_front();
}

} // namespace velmora::test
