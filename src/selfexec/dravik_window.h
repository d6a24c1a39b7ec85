// DravikWindow: the read-only viewer that an exported notes file runs as.
//
// The editor's export copies this program and appends a collection's notes
// and a trailer behind it; the copy, when started, reads its own file and
// shows those notes. The window has no menu and no commands.
#pragma once

#include "base/dialogs.h"
#include "ui/notes_browser.h"

#include <QString>
#include <functional>

namespace velmora::selfexec {

/// The caption of the program whose file is `ownPath`: the file's name
/// without its last extension ("Notes.exe" and "Notes" both give Notes).
QString programCaption(const QString &ownPath);

class DravikWindow : public ui::NotesBrowser {
    Q_OBJECT

public:
    explicit DravikWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    /// The load step, given the path of the program's own file: sets the
    /// caption (programCaption) and shows the notes
    /// found through the file's trailer. A file without the trailer (the bare
    /// program) is told as "Wrong ID: " and the four bytes found, and a file
    /// that cannot be opened as its failure; both end the program and return
    /// false. A failure while reading the notes is shown with the notes read
    /// before it, and the window goes on.
    bool Form_Load(const QString &ownPath);

    /// How the program ends at once. The default leaves the process
    /// immediately; tests record the call instead.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

private:
    Dialogs &dialogs_;
    std::function<void()> endProgram_;
};

} // namespace velmora::selfexec
