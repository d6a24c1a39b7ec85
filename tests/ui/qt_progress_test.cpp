// The progress dialog of long commands: how it is set up, the values it
// shows, when it appears, and Cancel.
#include "ui/qt_progress.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

/// Steps for longer than the minimum duration, so that the dialog is shown.
void stepPastTheMinimumDuration(QtProgress &progress) {
    progress.step(0, 1000);
    QTest::qWait(QtProgress::kMinimumDurationMs + 100);
    progress.step(1, 1000);
}

/// Every progress dialog that exists, shown or not.
QList<QProgressDialog *> progressDialogs() {
    QList<QProgressDialog *> found;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            found.push_back(d);
    return found;
}

TEST(QtProgress, IsAWindowModalDialogWithTheCallersLabel) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Packing Notes");
    stepPastTheMinimumDuration(progress);
    QProgressDialog *d = progress.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->parentWidget(), &window);
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_EQ(d->labelText(), "Packing Notes");
    EXPECT_EQ(d->minimum(), 0);
    EXPECT_EQ(d->maximum(), 1000);
}

TEST(QtProgress, ScalesDoneOfTotalToTheDialogsRange) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Exporting");
    stepPastTheMinimumDuration(progress);
    ASSERT_NE(progress.dialog(), nullptr);
    const struct {
        int64_t done, total;
        int value;
    } rows[] = {
        {0, 10, 0},
        {1, 3, 333},
        {5, 10, 500},
        {10, 10, 1000},
        // Counts of bytes past 32 bits.
        {int64_t{3} << 40, int64_t{4} << 40, 750},
        // Out of range: held at the ends.
        {12, 10, 1000},
        {-1, 10, 0},
        // Nothing to do is done.
        {0, 0, 1000},
        // The end reached, then a new part from 0 (the generator's runs).
        {2, 10, 200},
    };
    for (const auto &r : rows) {
        EXPECT_TRUE(progress.step(r.done, r.total));
        EXPECT_EQ(progress.dialog()->value(), r.value) << r.done << " of " << r.total;
    }
    EXPECT_FALSE(progress.wasCancelled());
}

TEST(QtProgress, ShowsOnlyAfterHalfASecondOfSteps) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Searching");
    // Time spent before the first step (a question the command asked) does
    // not count: the dialog appears half a second into the work.
    QTest::qWait(QtProgress::kMinimumDurationMs + 100);
    progress.step(1, 1000);
    EXPECT_EQ(progress.dialog(), nullptr) << "a short command flashes no dialog";
    QTest::qWait(QtProgress::kMinimumDurationMs + 100);
    progress.step(2, 1000);
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_TRUE(progress.dialog()->isVisible());
}

TEST(QtProgress, NoDialogBeforeTheFirstStepOrBetweenStepsHoweverLong) {
    // A command asks its questions and reports its failures in the
    // progress's scope: no dialog may come up over such a box, however
    // long it stays open. QProgressDialog's own show timer fires after
    // 4 seconds, so the wait goes past that.
    QWidget window;
    window.show();
    {
        QtProgress progress(&window, "Searching");
        QTest::qWait(4300);
        EXPECT_TRUE(progressDialogs().isEmpty()) << "before the first step";
        progress.step(1, 1000);
        QTest::qWait(4300);
        EXPECT_TRUE(progressDialogs().isEmpty()) << "between two steps";
    }
    EXPECT_TRUE(progressDialogs().isEmpty());
}

TEST(QtProgress, TheDialogGoesWithTheCommand) {
    QWidget window;
    window.show();
    {
        QtProgress progress(&window, "Packing Notes");
        stepPastTheMinimumDuration(progress);
        ASSERT_EQ(progressDialogs().size(), 1);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(progressDialogs().isEmpty()) << "no dialog outlives its command";
}

TEST(QtProgress, CancelMakesTheNextStepAskToStop) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Packing Notes");
    stepPastTheMinimumDuration(progress);
    ASSERT_NE(progress.dialog(), nullptr);
    QPushButton *cancel = progress.dialog()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(progress.wasCancelled());
    EXPECT_FALSE(progress.step(2, 10));
    EXPECT_FALSE(progress.step(3, 10)) << "a stop once asked for stays asked for";
}

TEST(QtProgress, WithoutCancelNeverAsksToStop) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Writing", false);
    stepPastTheMinimumDuration(progress);
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_EQ(progress.dialog()->findChild<QPushButton *>(), nullptr);
    for (int64_t done = 0; done <= 10; ++done)
        EXPECT_TRUE(progress.step(done, 10));
}

TEST(QtProgress, OutlivingItsWindowIsHarmless) {
    auto *window = new QWidget;
    window->show();
    QtProgress progress(window, "Exporting");
    stepPastTheMinimumDuration(progress);
    delete window; // takes the dialog along; the destructor must not delete it again
    EXPECT_TRUE(progress.step(2, 10));
    EXPECT_EQ(progress.dialog(), nullptr);
}

} // namespace
} // namespace velmora::ui
