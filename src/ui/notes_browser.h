// NotesBrowser: the window body of the programs that show the notes of a
// self-executing notes file (Dravik) or convert them (Fenwold): the list of
// titles in file order, the title box and the text of the selected note.
//
// The list is not sorted, so a list position is also the index of the note
// in the file. The notes are kept once, as a RecordTable over the file's
// bytes, and the list shows them through a model over that table: a file of
// millions of notes costs memory with its size, not with a list entry a
// note. Typing into the two boxes changes nothing stored; the next selection
// shows the note again.
#pragma once

#include "store/record_table.h"

#include <QLineEdit>
#include <QListView>
#include <QSize>
#include <QWidget>

namespace velmora::ui {

class NoteTextArea;
class RecordListModel;

class NotesBrowser : public QWidget {
    Q_OBJECT

public:
    explicit NotesBrowser(QWidget *parent = nullptr);

    /// The size of the programs' windows as designed, in logical pixels.
    static QSize designSize();

    /// Shows `notes` in their order in place of the notes shown: empties the
    /// list and both boxes, shows the titles and, when there is a note,
    /// selects the first (which shows it).
    void setNotes(RecordTable notes);
    const RecordTable &notes() const { return notes_; }

    /// The list position selected, -1 when none.
    int selectedPosition() const;
    /// Selects the list position `pos` as a click on it does (which shows
    /// its note).
    void selectPosition(int pos);

    QListView *lstN;
    QLineEdit *txtT;
    NoteTextArea *txtA;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void lstN_Click();

    RecordTable notes_;
    RecordListModel *model_;
};

} // namespace velmora::ui
