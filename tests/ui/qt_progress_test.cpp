// The progress dialog of long commands: how it is set up, the values it
// shows, when it appears, and Cancel.
#include "ui/qt_progress.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(QtProgress, IsAWindowModalDialogWithTheCallersLabel) {
    QWidget window;
    QtProgress progress(&window, "Packing Notes");
    QProgressDialog &d = progress.dialog();
    EXPECT_EQ(d.parentWidget(), &window);
    EXPECT_EQ(d.windowModality(), Qt::WindowModal);
    EXPECT_EQ(d.labelText(), "Packing Notes");
    EXPECT_EQ(d.minimum(), 0);
    EXPECT_EQ(d.maximum(), 1000);
}

TEST(QtProgress, ScalesDoneOfTotalToTheDialogsRange) {
    QWidget window;
    QtProgress progress(&window, "Exporting");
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
        EXPECT_EQ(progress.dialog().value(), r.value) << r.done << " of " << r.total;
    }
    EXPECT_FALSE(progress.dialog().wasCanceled());
}

TEST(QtProgress, ShowsOnlyAfterHalfASecond) {
    QWidget window;
    window.show();
    QtProgress progress(&window, "Searching");
    progress.step(1, 1000);
    EXPECT_FALSE(progress.dialog().isVisible()) << "a short command flashes no dialog";
    QTest::qWait(700);
    progress.step(2, 1000);
    EXPECT_TRUE(progress.dialog().isVisible());
}

TEST(QtProgress, NeverShowsItselfBetweenSteps) {
    // A command that failed shows its message inside the progress's scope:
    // the dialog must not come up over it however long the message stays.
    QWidget window;
    window.show();
    QtProgress progress(&window, "Searching");
    progress.step(1, 1000);
    QTest::qWait(700);
    EXPECT_FALSE(progress.dialog().isVisible());
}

TEST(QtProgress, CancelMakesTheNextStepAskToStop) {
    QWidget window;
    QtProgress progress(&window, "Packing Notes");
    EXPECT_TRUE(progress.step(1, 10));
    QPushButton *cancel = progress.dialog().findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(progress.step(2, 10));
    EXPECT_FALSE(progress.step(3, 10)) << "a stop once asked for stays asked for";
}

TEST(QtProgress, WithoutCancelNeverAsksToStop) {
    QWidget window;
    QtProgress progress(&window, "Writing", false);
    EXPECT_EQ(progress.dialog().findChild<QPushButton *>(), nullptr);
    for (int64_t done = 0; done <= 10; ++done)
        EXPECT_TRUE(progress.step(done, 10));
}

TEST(QtProgress, OutlivingItsWindowIsHarmless) {
    auto *window = new QWidget;
    QtProgress progress(window, "Exporting");
    delete window; // takes the dialog along; the destructor must not delete it again
}

} // namespace
} // namespace velmora::ui
