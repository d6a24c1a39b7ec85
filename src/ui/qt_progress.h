// QtProgress: the Progress port in the windows, a progress dialog over the
// window whose command may take long (Pack, searching all notes, the
// exports, loading and saving a self-executing notes file, the generator).
//
// The dialog is made and shown by a step, once the command has reported
// steps for half a second, so that short commands flash nothing. Before the
// first step and after the command there is no dialog at all: the command
// may ask a question or report a failure in its scope, and nothing may come
// up over that box. (QProgressDialog shows itself on a timer of its own
// once constructed, which is why it is not made earlier.) It is window-
// modal, labelled with the caller's text, and has a Cancel button unless
// the caller says the command cannot stop.
#pragma once

#include "base/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace velmora::ui {

class QtProgress : public Progress {
public:
    /// The dialog's range, which step() scales `done` of `total` into.
    static constexpr int kRange = 1000;
    static constexpr int kMinimumDurationMs = 500;

    /// Progress over `parent` labelled `label`; with `cancellable` its
    /// dialog has a Cancel button, which makes the next step() return false.
    QtProgress(QWidget *parent, const QString &label, bool cancellable = true);
    /// Closes the dialog (unless its parent already took it along).
    ~QtProgress() override;
    QtProgress(const QtProgress &) = delete;
    QtProgress &operator=(const QtProgress &) = delete;

    /// Shows `done` of `total` (0 of 0 as done), lets the windows handle
    /// their events, and returns false once Cancel was pressed.
    bool step(int64_t done, int64_t total) override;

    /// True once the user pressed Cancel.
    bool wasCancelled() const;

    /// The dialog, or null while none is shown; for tests.
    QProgressDialog *dialog() const { return dialog_.data(); }

private:
    void showDialog();

    QWidget *parent_;
    QString label_;
    bool cancellable_;
    QPointer<QWidget> parentGuard_; // the parent may go before the command ends
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer running_; // since the first step
};

} // namespace velmora::ui
