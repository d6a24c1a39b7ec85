// The note-list model over a NoteIndex: titles in list order, entry numbers,
// indexes it does not hold, and changes of the index.
#include "ui/note_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace velmora::ui {
namespace {

QString q(const char16_t *s) {
    return QString::fromUtf16(s);
}

// Gives the tests indexes the model would never hand out itself.
class ProbeModel : public NoteListModel {
public:
    using NoteListModel::NoteListModel;
    QModelIndex at(int row, int column = 0) const { return createIndex(row, column); }
};

// Polish titles as Windows-1250 bytes, added in this order as entries 1-6.
NoteIndex polishIndex() {
    NoteIndex index;
    index.addAll({
        {0, 5, "Zebra"},
        {5, 4,
         "\xAF"
         "aba"}, // Zaba, Z with dot above
        {9, 4,
         "\xA3\xF3"
         "d\x9F"}, // Lodz, L with stroke
        {13, 4, "lato"},
        {17, 3, "Ala"},
        {20, 2,
         "\xB9"
         "k"}, // a-ogonek k
    });
    return index;
}

std::vector<QString> shownTitles(const QAbstractItemModel &model) {
    std::vector<QString> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.push_back(model.data(model.index(row, 0)).toString());
    return out;
}

std::vector<int> entryNumbers(const QAbstractItemModel &model) {
    std::vector<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.push_back(model.data(model.index(row, 0), NoteListModel::EntryNumberRole).toInt());
    return out;
}

// Collects what QAbstractItemModelTester reports, so that a broken model
// fails the test instead of ending the run.
class ModelWarnings {
public:
    ModelWarnings() {
        messages().clear();
        previous_ = qInstallMessageHandler(&ModelWarnings::handle);
    }
    ~ModelWarnings() { qInstallMessageHandler(previous_); }
    static QStringList &messages() {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type != QtDebugMsg &&
            QByteArray(context.category ? context.category : "") == QByteArray("qt.modeltest"))
            messages() << text;
    }
    QtMessageHandler previous_;
};

TEST(NoteListModel, ShowsTheTitlesInListOrderWithTheirEntryNumbers) {
    NoteIndex index = polishIndex();
    NoteListModel model(&index);
    ASSERT_EQ(model.rowCount(), 6);
    // Each Polish letter right after its base letter, regardless of case.
    EXPECT_EQ(shownTitles(model),
              (std::vector<QString>{q(u"Ala"), q(u"\u0105k"), q(u"lato"), q(u"\u0141\u00F3d\u017A"),
                                    q(u"Zebra"), q(u"\u017Baba")}));
    EXPECT_EQ(entryNumbers(model), (std::vector<int>{5, 6, 4, 3, 1, 2}));
    // The list is flat.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

TEST(NoteListModel, IndexesOutsideTheListGiveNothing) {
    NoteIndex index = polishIndex();
    ProbeModel model(&index);
    struct Row {
        const char *what;
        QModelIndex at;
        int role;
    };
    const Row rows[] = {
        {"invalid index", QModelIndex(), Qt::DisplayRole},
        {"invalid index, entry number", QModelIndex(), NoteListModel::EntryNumberRole},
        {"row past the end", model.at(6), Qt::DisplayRole},
        {"row past the end, entry number", model.at(6), NoteListModel::EntryNumberRole},
        {"far past the end", model.at(1000000), Qt::DisplayRole},
        {"negative row", model.at(-1), Qt::DisplayRole},
        {"index() past the end", model.index(6, 0), Qt::DisplayRole},
        {"a role the list has not", model.index(0, 0), Qt::DecorationRole},
    };
    for (const Row &row : rows)
        EXPECT_FALSE(model.data(row.at, row.role).isValid()) << row.what;
    // The last row itself is there.
    EXPECT_EQ(model.data(model.at(5)).toString(), q(u"\u017Baba"));
}

TEST(NoteListModel, AChangeOfTheIndexIsAResetBetweenBeginAndEndChange) {
    ModelWarnings warnings;
    NoteIndex first = polishIndex();
    NoteIndex second;
    second.addAll({{0, 1, "b"}, {1, 1, "a"}});
    NoteListModel model(&first);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Another index.
    model.beginChange();
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(model.rowCount(), 6) << "rows change only when the change ends";
    model.setIndex(&second);
    model.endChange();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shownTitles(model), (std::vector<QString>{q(u"a"), q(u"b")}));
    EXPECT_EQ(entryNumbers(model), (std::vector<int>{2, 1}));

    // The same index changed in place, as a save does.
    model.beginChange();
    second.add({2, 1, "\xB9"});
    model.endChange();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(shownTitles(model), (std::vector<QString>{q(u"a"), q(u"\u0105"), q(u"b")}));

    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(NoteListModel, NoIndexGivesNoRows) {
    ProbeModel model(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.at(0)).isValid());
    EXPECT_FALSE(model.data(model.at(0), NoteListModel::EntryNumberRole).isValid());

    NoteIndex index = polishIndex();
    model.beginChange();
    model.setIndex(&index);
    model.endChange();
    EXPECT_EQ(model.rowCount(), 6);

    model.beginChange();
    model.setIndex(nullptr);
    model.endChange();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.at(0)).isValid());
}

} // namespace
} // namespace velmora::ui
