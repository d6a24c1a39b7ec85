#include "ui/qt_progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace velmora::ui {

QtProgress::QtProgress(QWidget *parent, const QString &label, bool cancellable)
    : dialog_(new QProgressDialog(parent)) {
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setLabelText(label);
    if (!cancellable)
        dialog_->setCancelButton(nullptr);
    // Commands report their parts in turn (the generator starts each run
    // at 0 again), so reaching the end must neither reset nor close it.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setRange(0, kRange);
    // The dialog is shown by step() alone: left to itself it would appear
    // after its minimum duration even when no step comes, over a message
    // box that tells of the command's failure.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    running_.start();
}

QtProgress::~QtProgress() {
    delete dialog_.data(); // null when the parent window went first
}

bool QtProgress::step(int64_t done, int64_t total) {
    const double part =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                  : 1.0;
    if (!dialog_->isVisible() && running_.elapsed() >= kMinimumDurationMs)
        dialog_->show();
    dialog_->setValue(static_cast<int>(part * kRange));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

} // namespace velmora::ui
