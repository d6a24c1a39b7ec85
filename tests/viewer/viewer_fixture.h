// The fixture of the viewer's window tests: a temporary current folder, the
// scripted dialogs and pickers, a fixed clock, and the viewer started there.
#pragma once

#include "support/collection_builder.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_pickers.h"
#include "support/temp_folder.h"
#include "ui/twips.h"
#include "viewer/frm_main.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace velmora::test {

/// Scripted dialogs that let a test look at the window while a message box
/// is up.
class ObservedDialogs : public ScriptedDialogs {
public:
    std::function<void(const Text &text)> onMessage;

    DialogAnswer message(const Text &text, MessageIcon icon, MessageButtons buttons,
                         DialogAnswer defaultButton, const Text &title) override {
        if (onMessage)
            onMessage(text);
        return ScriptedDialogs::message(text, icon, buttons, defaultButton, title);
    }
};

class ViewerTest : public ::testing::Test {
protected:
    /// Starts the viewer with `commandLine`; returns whether it goes on.
    bool start(const std::string &commandLine = "") {
        window = std::make_unique<viewer::FrmMain>(dialogs, pickers);
        window->setEndProgram([this] { ++endCalls; });
        window->setClock(clock);
        return window->Form_Load(QString::fromStdString(commandLine));
    }

    /// Builds the collection "Demo" from `notes` and starts the viewer on
    /// the current folder.
    void startWith(const std::vector<Note> &notes) {
        writeCollection(folder.file("Demo"), notes);
        ASSERT_TRUE(start());
    }

    viewer::FrmMain &w() { return *window; }
    viewer::PageWidget &page() { return *window->page(); }
    const viewer::PageContent &content() { return window->page()->content(); }
    std::vector<Text> printed() {
        std::vector<Text> out;
        for (const viewer::PageLine &line : content().lines)
            out.push_back(line.text);
        return out;
    }
    std::vector<QString> fileList() {
        std::vector<QString> out;
        for (int i = 0; i < window->lstF->count(); ++i)
            out.push_back(window->lstF->item(i)->text());
        return out;
    }
    std::vector<Text> titles() {
        std::vector<Text> out;
        for (int i = 0; i < window->store().index().count(); ++i)
            out.emplace_back(window->store().index().titleAt(i));
        return out;
    }

    /// The page as its paint event draws it.
    QImage shot() { return window->page()->grab().toImage(); }
    /// How many pixels of `image` inside `where` (all of it when null) have
    /// `color`.
    static int colored(const QImage &image, const QColor &color, QRect where = {}) {
        if (where.isNull())
            where = image.rect();
        int count = 0;
        for (int y = where.top(); y <= where.bottom(); ++y)
            for (int x = where.left(); x <= where.right(); ++x)
                count += image.pixelColor(x, y) == color ? 1 : 0;
        return count;
    }

    static int px(double twips) { return ui::twipsToPixels(twips); }

    /// Clicks position `pos` of `list` as the user would.
    static void clickRow(QAbstractItemView *list, int pos) {
        const QRect r = list->visualRect(list->model()->index(pos, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The mouse on the bare page, in page pixels.
    void press(Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys = {}) {
        held_ |= button;
        send(QEvent::MouseButtonPress, button, at, keys);
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers keys = {}) {
        send(QEvent::MouseMove, Qt::NoButton, at, keys);
    }
    void release(Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys = {}) {
        held_ &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, button, at, keys);
    }
    void drag(Qt::MouseButton button, QPointF from, QPointF to, Qt::KeyboardModifiers keys = {}) {
        press(button, from, keys);
        moveTo((from + to) / 2, keys);
        moveTo(to, keys);
        release(button, to, keys);
    }

    TempFolder folder;
    ScopedCurrentFolder cwd{folder.path()};
    ObservedDialogs dialogs;
    ScriptedPickers pickers;
    FixedClock clock;
    std::unique_ptr<viewer::FrmMain> window;
    int endCalls = 0;

private:
    void send(QEvent::Type type, Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys) {
        QMouseEvent event(type, at, window->page()->mapToGlobal(at), button, held_, keys);
        QApplication::sendEvent(window->page(), &event);
    }

    Qt::MouseButtons held_;
};

} // namespace velmora::test
