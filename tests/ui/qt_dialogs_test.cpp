// The input boxes of the windows: the answer comes back in Windows-1250, a
// cancelled box answers nothing, the access word is masked, and a long
// prompt wraps instead of stretching the box.
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace velmora::ui {
namespace {

/// Runs `act` on the input box once it is open.
void whenOpen(std::function<void(QInputDialog &)> act) {
    // The zero-delay timer runs inside the input box's modal loop. ASSERT_NE in the lambda returns
    // only from the lambda, not from the test.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no input box is open";
        act(*dialog);
    });
}

TEST(QtDialogsInput, GivesTheTypedAnswerInWindows1250OrNothingWhenCancelled) {
    QWidget window;
    QtDialogs dialogs(&window);
    // Each combination of plain or masked box with accept or cancel. A cancelled box must give
    // empty bytes whatever was typed.
    const struct {
        bool masked;
        bool accept;
        Text answer;
    } rows[] = {
        {false, true, "Zaj\xEA\x63ia"}, // Zajęcia
        {true, true, "s\xB3owo"},       // słowo
        {false, false, ""},
        {true, false, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "masked " << r.masked << ", accept " << r.accept);
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString offered;
        // The lambda records how the box echoes and what text it first offered, then types a
        // Unicode answer and closes the box.
        whenOpen([&](QInputDialog &d) {
            echo = d.textEchoMode();
            offered = d.textValue();
            // The answer is typed as Unicode, and the expected bytes are its Windows-1250 form:
            // the "ł" in "słowo" must come back as byte 0xB3.
            d.setTextValue(r.masked ? u"słowo"_qs : u"Zajęcia"_qs);
            r.accept ? d.accept() : d.reject();
        });
        // The plain box gets a default in core bytes, which must be shown as Unicode; the masked
        // box gets an empty default.
        const Text got = r.masked ? dialogs.maskedInput("Access word?", "Notes", "")
                                  : dialogs.input("Title?", "Notes", "Stare \xB3\xF3\x64\x9F");
        EXPECT_EQ(got, r.answer);
        EXPECT_EQ(echo, r.masked ? QLineEdit::Password : QLineEdit::Normal);
        // An empty default must show as an empty QString in the box.
        EXPECT_EQ(offered, r.masked ? QString() : u"Stare łódź"_qs);
    }
}

// The prompt has one short line and one very long line; the box must wrap the long one rather than
// size itself to it.
TEST(QtDialogsInput, ALongPromptWrapsInsteadOfWideningTheBox) {
    QWidget window;
    QtDialogs dialogs(&window);
    const Text prompt = "File to save?\nTwo files will be saved. Do not specify any extensions, "
                        "as 'ind' and 'txb' will be used automatically, and this prompt goes on "
                        "well past the width of any input box";
    bool wraps = false;
    int width = 0;
    whenOpen([&](QInputDialog &d) {
        // The test takes the first QLabel it finds as the prompt label.
        const QLabel *label = d.findChild<QLabel *>();
        wraps = label && label->wordWrap();
        width = d.sizeHint().width();
        d.reject();
    });
    // No title and no default are given, so only the prompt shapes the box.
    dialogs.input(prompt, {}, {});
    EXPECT_TRUE(wraps);
    EXPECT_LT(width, 600) << "the box is as wide as its prompt's longest line";
}

} // namespace
} // namespace velmora::ui
