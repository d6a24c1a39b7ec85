// The fixture of the editor's window tests: a temporary current folder, the
// scripted dialogs and pickers, and a main window started on a collection
// built there.
#pragma once

#include "editor/frm_main.h"
#include "support/collection_builder.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_pickers.h"
#include "support/temp_folder.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace velmora::test {

class EditorTest : public ::testing::Test {
protected:
    /// Starts a window with `commandLine`; returns whether it goes on.
    bool start(const std::string &commandLine) {
        window = std::make_unique<editor::FrmMain>(dialogs, QString::fromStdString(folder.path()));
        window->setEndProgram([this] { ++endCalls; });
        window->setPickers(pickers);
        bool running = window->Form_Load(QString::fromStdString(commandLine));
        if (running)
            window->show();
        return running;
    }

    /// Builds the collection "Notes" from `notes` and starts a window on it.
    void startWith(const std::vector<Note> &notes) {
        writeCollection(base(), notes);
        ASSERT_TRUE(start(base()));
    }

    std::string base(const std::string &name = "Notes") const { return folder.file(name); }
    std::string indexFile(const std::string &name = "Notes") const {
        return readFile(base(name) + ".ind");
    }
    std::string bodyFile(const std::string &name = "Notes") const {
        return readFile(base(name) + ".txb");
    }

    editor::FrmMain &w() { return *window; }
    Text shownText() { return window->activeTextArea()->text(); }
    Text shownTitle() { return ui::toText(window->controls().txtTitle->text()); }
    Text statusLine() { return ui::toText(window->controls().lblFile->text()); }
    Text sizeLabel() { return ui::toText(window->controls().lblSize->text()); }
    /// Types `text` into the note text as the user would.
    void type(const Text &text) {
        window->activeTextArea()->setFocus();
        window->activeTextArea()->insertPlainText(ui::toDisplayText(text));
    }
    void setTitle(const Text &title) { window->controls().txtTitle->setText(ui::toQString(title)); }
    /// Clicks list position `pos` as the user would.
    void clickList(int pos) {
        QListView *list = window->controls().lstI;
        QRect r = list->visualRect(list->model()->index(pos, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    /// Double-clicks `widget` with the events a desktop delivers: press,
    /// release, press, double click, release.
    static void doubleClick(QWidget *widget) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        const QPointF global = widget->mapToGlobal(at);
        for (QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            Qt::MouseButtons held = type == QEvent::MouseButtonRelease
                                        ? Qt::NoButton
                                        : Qt::MouseButtons(Qt::LeftButton);
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }

    TempFolder folder;
    ScopedCurrentFolder cwd{folder.path()};
    ScriptedDialogs dialogs;
    ScriptedPickers pickers;
    std::unique_ptr<editor::FrmMain> window;
    int endCalls = 0;
};

} // namespace velmora::test
