// The note list of both windows: which selections run the list click, what
// a change of the index does to the selection, and a click by the user.
#include "ui/note_list_view.h"

#include "base/failure.h"
#include "ui/note_list_model.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace velmora::ui {
namespace {

NoteIndex indexOf(const std::vector<Text> &titles) {
    NoteIndex index;
    int64_t offset = 0;
    for (const Text &title : titles) {
        index.add({offset, 1, title});
        ++offset;
    }
    return index;
}

std::vector<QString> shownTitles(const NoteListView &view) {
    std::vector<QString> out;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        out.push_back(view.model()->index(row, 0).data().toString());
    return out;
}

class NoteListViewTest : public ::testing::Test {
protected:
    NoteIndex index = indexOf({"a", "b", "c"});
    NoteListView view{&index};
    QSignalSpy clicks{&view, &NoteListView::noteClicked};

    void clickRow(int row) {
        view.resize(200, 200);
        view.show();
        const QRect r = view.visualRect(view.model()->index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(NoteListViewTest, SelectRowRunsTheClickAndSelectQuietlyDoesNot) {
    view.selectRow(1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.selectedRow(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);

    view.selectQuietly(2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.selectedRow(), 2);
    EXPECT_EQ(view.currentIndex().row(), 2);

    // The row already selected: the selection does not change, so no click.
    view.selectRow(2);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(NoteListViewTest, AUserClickRunsTheClick) {
    clickRow(2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.selectedRow(), 2);
    clickRow(0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(view.selectedRow(), 0);
}

TEST_F(NoteListViewTest, APositionOutsideTheListClearsTheSelection) {
    for (int outside : {-1, 3, 1000}) {
        SCOPED_TRACE(outside);
        view.selectQuietly(1);
        clicks.clear();
        view.selectRow(outside);
        EXPECT_EQ(view.selectedRow(), -1);
        EXPECT_EQ(clicks.count(), 1); // the selection changed: the click runs

        view.selectQuietly(1);
        clicks.clear();
        view.selectQuietly(outside);
        EXPECT_EQ(view.selectedRow(), -1);
        EXPECT_EQ(clicks.count(), 0);
    }
}

TEST_F(NoteListViewTest, TheClickMaySelectAnotherRowQuietlyWithoutRunningAgain) {
    // As the editor does when the user keeps the edited note: the click
    // puts the selection back on the shown note.
    QObject::connect(&view, &NoteListView::noteClicked, [this] { view.selectQuietly(0); });
    view.selectRow(2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.selectedRow(), 0);
}

TEST_F(NoteListViewTest, ChangingTheIndexDropsTheSelectionWithoutAClick) {
    view.selectQuietly(1);
    view.changeIndex([this] { index.add({3, 1, "ab"}); });
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_EQ(shownTitles(view), (std::vector<QString>{"a", "ab", "b", "c"}));

    // Another index in place of the shown one, as opening a collection does.
    NoteIndex other = indexOf({"z"});
    view.selectQuietly(3);
    view.changeIndex([&] { view.setIndex(&other); });
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_EQ(shownTitles(view), (std::vector<QString>{"z"}));
    EXPECT_EQ(view.noteModel()->rowCount(), 1);

    // The list runs the click again once the change is over.
    view.selectRow(0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(NoteListViewTest, AChangeThatThrowsStillShowsTheIndexAndLeavesTheClickOn) {
    QSignalSpy resetsEnded(view.noteModel(), &QAbstractItemModel::modelReset);
    EXPECT_THROW(view.changeIndex([this] {
        index.add({3, 1, "b2"});
        throw Failure{62, "the change failed"};
    }),
                 Failure);
    EXPECT_EQ(resetsEnded.count(), 1);
    EXPECT_EQ(shownTitles(view), (std::vector<QString>{"a", "b", "b2", "c"}));
    view.selectRow(3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.selectedRow(), 3);
}

} // namespace
} // namespace velmora::ui
