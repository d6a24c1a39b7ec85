// NotesBrowser: the window body of the programs that show the notes of a
// self-executing notes file (Dravik) or convert them (Fenwold): the list of
// titles in file order, the title box and the text of the selected note.
//
// The list is not sorted, so a list position is also the index of the note
// in the file. Typing into the two boxes changes nothing stored; the next
// selection shows the note again.
#pragma once

#include "store/self_exec.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <QWidget>
#include <vector>

namespace velmora::ui {

class NoteTextArea;

class NotesBrowser : public QWidget {
    Q_OBJECT

public:
    explicit NotesBrowser(QWidget *parent = nullptr);

    /// The size of the programs' windows as designed, in logical pixels.
    static QSize designSize();

    /// Shows `notes` in their order in place of the notes shown: empties the
    /// list and both boxes, fills the list with the titles and, when there is
    /// a note, selects the first (which shows it).
    void setNotes(std::vector<NoteRecord> notes);
    const std::vector<NoteRecord> &notes() const { return notes_; }

    /// The list position selected, -1 when none.
    int selectedPosition() const;

    QListWidget *lstN;
    QLineEdit *txtT;
    NoteTextArea *txtA;

protected:
    void resizeEvent(QResizeEvent *event) override;
    /// Shows the whole title of the note under the mouse as a tool tip, as
    /// the narrow list cuts long titles.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lstN_Click();

    std::vector<NoteRecord> notes_;
};

} // namespace velmora::ui
