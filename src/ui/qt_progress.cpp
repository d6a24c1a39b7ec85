#include "ui/qt_progress.h"

#include <QCoreApplication>

#include <algorithm>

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
    dialog_->setMinimumDuration(kMinimumDurationMs);
    dialog_->setValue(0); // starts the clock of the minimum duration
}

QtProgress::~QtProgress() {
    delete dialog_.data(); // null when the parent window went first
}

bool QtProgress::step(int64_t done, int64_t total) {
    const double part =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                  : 1.0;
    dialog_->setValue(static_cast<int>(part * kRange));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

} // namespace velmora::ui
