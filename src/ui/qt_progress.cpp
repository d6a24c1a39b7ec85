#include "ui/qt_progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace velmora::ui {

QtProgress::QtProgress(QWidget *parent, const QString &label, bool cancellable)
    : parent_(parent), label_(label), cancellable_(cancellable), parentGuard_(parent) {}

QtProgress::~QtProgress() {
    delete dialog_.data(); // null when none was shown or the parent took it along
}

void QtProgress::showDialog() {
    if (parent_ != nullptr && parentGuard_.isNull())
        return; // the window is gone; nothing to show the dialog over
    auto *dialog = new QProgressDialog(parentGuard_.data());
    // Shown right here, so its own show timer has nothing left to do.
    dialog->setMinimumDuration(std::numeric_limits<int>::max());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setLabelText(label_);
    if (!cancellable_)
        dialog->setCancelButton(nullptr);
    // Commands report their parts in turn (the generator starts each run
    // at 0 again), so reaching the end must neither reset nor close it.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setRange(0, kRange);
    dialog_ = dialog;
    dialog->show();
}

bool QtProgress::step(int64_t done, int64_t total) {
    if (!running_.isValid())
        running_.start();
    else if (dialog_.isNull() && running_.elapsed() >= kMinimumDurationMs)
        showDialog();
    const double part =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                  : 1.0;
    if (!dialog_.isNull())
        dialog_->setValue(static_cast<int>(part * kRange));
    QCoreApplication::processEvents();
    return !wasCancelled();
}

bool QtProgress::wasCancelled() const {
    return !dialog_.isNull() && dialog_->wasCanceled();
}

} // namespace velmora::ui
