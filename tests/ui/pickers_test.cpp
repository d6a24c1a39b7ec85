// The Qt side of the picker port: each dialog runs over the window that
// asks, starts where it is told, and Cancel gives nothing.
#include "ui/pickers.h"

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

/// Runs `answer` on the modal dialog of type D once it is up.
template <class D> void whenShown(std::function<void(D &)> answer) {
    // The zero-delay timer runs only once the event loop turns again, which is inside the modal
    // dialog's own loop, since the pick call blocks until the dialog closes.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        // With no modal dialog of type D up, the test records a failure and leaves the dialog
        // alone, so nothing closes it from here.
        if (!dialog) {
            ADD_FAILURE() << "no dialog is up";
            return;
        }
        answer(*dialog);
    });
}

// Rejecting must give nullopt. Accepting after setting red must give red, not the starting colour.
TEST(QtPickers, TheColourDialogStartsAtTheColourOverTheWindowAndCancelGivesNothing) {
    QWidget window;
    QtPickers pickers;
    whenShown<QColorDialog>([&](QColorDialog &dialog) {
        EXPECT_EQ(dialog.currentColor(), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(dialog.parentWidget(), &window);
        // With no options given, the native colour dialog is not turned off.
        EXPECT_FALSE(dialog.testOption(QColorDialog::DontUseNativeDialog));
        dialog.reject();
    });
    EXPECT_EQ(pickers.pickColor(QColor(0x12, 0x34, 0x56), &window), std::nullopt);

    whenShown<QColorDialog>([](QColorDialog &dialog) {
        dialog.setCurrentColor(QColor(255, 0, 0));
        dialog.accept();
    });
    EXPECT_EQ(pickers.pickColor(QColor(0x12, 0x34, 0x56), &window), QColor(255, 0, 0));
}

TEST(QtPickers, TheEditorsOptionsReachTheColourDialog) {
    // Options passed to the constructor must reach each colour dialog the pickers open.
    QtPickers pickers(QColorDialog::DontUseNativeDialog);
    whenShown<QColorDialog>([](QColorDialog &dialog) {
        EXPECT_TRUE(dialog.testOption(QColorDialog::DontUseNativeDialog));
        dialog.accept();
    });
    // The parent may be null. Accepting without a change gives back the starting colour.
    EXPECT_EQ(pickers.pickColor(QColor(1, 2, 3), nullptr), QColor(1, 2, 3));
}

// Only the point size is compared, since a font family can be swapped for another on a machine
// that lacks it.
TEST(QtPickers, TheFontDialogStartsAtTheFontAndCancelGivesNothing) {
    QWidget window;
    QtPickers pickers;
    const QFont start("Courier New", 14);
    whenShown<QFontDialog>([&](QFontDialog &dialog) {
        EXPECT_EQ(dialog.currentFont().pointSize(), 14);
        EXPECT_EQ(dialog.parentWidget(), &window);
        dialog.reject();
    });
    EXPECT_EQ(pickers.pickFont(start, &window), std::nullopt);

    whenShown<QFontDialog>([](QFontDialog &dialog) { dialog.accept(); });
    const std::optional<QFont> chosen = pickers.pickFont(start, &window);
    ASSERT_TRUE(chosen.has_value());
    // Accepting without a change keeps the starting size of 14.
    EXPECT_EQ(chosen->pointSize(), 14);
}

} // namespace
} // namespace velmora::ui
