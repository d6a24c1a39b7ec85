// FenwoldWindow: the converter that turns an exported notes file back into a
// collection pair, for when the pair it was made from is lost.
//
// It reads the current layout (records found through the "qoex" trailer) and
// an older one without a trailer (records from byte 9216 to the end), and
// tells which it assumed by the colour of the text area: green for the
// trailer, red for the older layout. Save writes the notes shown as
// <name>.ind and <name>.txb in file order, offsets from 0, no unused bytes;
// after a load that a failure stopped, only when the user agrees to keep the
// notes read before it.
#pragma once

#include "base/dialogs.h"
#include "base/failure.h"

#include <QAction>
#include <QMainWindow>
#include <optional>
#include <string>

namespace velmora::ui {
class NotesBrowser;
}

namespace velmora::converter {

class FenwoldWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit FenwoldWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    /// The start-up step, with the program's arguments joined by single
    /// blanks: a command line that is not blank after trimming is taken whole
    /// as the file to load, quotes and all.
    void Form_Load(const QString &commandLine);

    /// Loads the file `sourcePath()` in place of the notes shown. A missing
    /// file or one of 7 bytes or less is refused with a message and leaves
    /// the notes shown; a failure while reading shows the notes read before
    /// it and the failure, and Save then asks before it writes them.
    void LoadFile();

    /// The file last loaded or typed, and the base name last saved under
    /// (native paths).
    const std::string &sourcePath() const { return sourcePath_; }
    const std::string &lastSaveName() const { return lastSaveName_; }

    ui::NotesBrowser *browser;
    QAction *mnuLoad, *mnuSave, *mnuHelp;

private:
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuHelp_Click();

    Dialogs &dialogs_;
    std::string sourcePath_;
    std::string lastSaveName_;
    /// What stopped the load of the notes shown before the file's end.
    std::optional<Failure> loadFailure_;
};

} // namespace velmora::converter
