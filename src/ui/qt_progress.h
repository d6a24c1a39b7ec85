// QtProgress: the Progress port in the windows, a progress dialog over the
// window whose command may take long (Pack, searching all notes, the
// exports, loading and saving a self-executing notes file, the generator).
//
// The dialog is window-modal and shows itself at a step once the command has
// run for half a second, so that short commands flash nothing, and never
// between steps (over a message box that reports a failure). It is labelled
// with the caller's text and has a Cancel button unless the caller says the
// command cannot stop.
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

    /// A dialog over `parent` showing `label`; with `cancellable` a Cancel
    /// button, which makes the next step() return false.
    QtProgress(QWidget *parent, const QString &label, bool cancellable = true);
    /// Closes the dialog (unless its parent already took it along).
    ~QtProgress() override;
    QtProgress(const QtProgress &) = delete;
    QtProgress &operator=(const QtProgress &) = delete;

    /// Shows `done` of `total` (0 of 0 as done), lets the windows handle
    /// their events, and returns false once Cancel was pressed.
    bool step(int64_t done, int64_t total) override;

    /// The dialog itself, for tests.
    QProgressDialog &dialog() { return *dialog_; }

private:
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer running_; // since the command started
};

} // namespace velmora::ui
