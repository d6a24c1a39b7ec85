// The widget byte bridge: core bytes to QString and back, one byte to one
// UTF-16 unit, and file paths between QString and the platform's names.
#include "ui/text_bridge.h"

#include <QSet>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::ui {
namespace {

QString q(const char16_t *s) {
    return QString::fromUtf16(s);
}

// Byte b sits at index b, so a position in the result names the byte under test.
Text allBytes() {
    Text out;
    for (int b = 0; b < 256; ++b)
        out += static_cast<char>(b);
    return out;
}

// A one-byte Text, which lets the checks below run on single bytes.
Text byte(int b) {
    return Text(1, static_cast<char>(b));
}

struct ByteUnit {
    int byte;
    char16_t unit;
};

// Each byte must give exactly one UTF-16 unit, equal to the expected one, and that unit alone must
// turn back into the same byte.
void expectBothWays(const std::vector<ByteUnit> &rows) {
    for (const ByteUnit &row : rows) {
        QString shown = toQString(byte(row.byte));
        ASSERT_EQ(shown.size(), 1) << row.byte;
        EXPECT_EQ(shown[0].unicode(), row.unit) << "byte " << row.byte;
        EXPECT_EQ(toText(QString(QChar(row.unit))), byte(row.byte)) << "byte " << row.byte;
    }
}

// All 256 bytes go through in one string, so a mapping that depends on its neighbours would also
// show here.
TEST(TextBridge, EveryByteSurvivesARoundTripAsOneDistinctUnit) {
    const Text bytes = allBytes();
    const QString shown = toQString(bytes);
    ASSERT_EQ(shown.size(), 256);
    EXPECT_EQ(toText(shown), bytes);

    QSet<char16_t> units;
    for (QChar c : shown)
        units.insert(c.unicode());
    // If two bytes shared a unit, the set would hold fewer than 256 entries.
    EXPECT_EQ(units.size(), 256) << "two bytes share a unit, so one of them cannot come back";

    // ASCII, the control characters included, is itself.
    for (int b = 0; b < 128; ++b)
        EXPECT_EQ(shown[b].unicode(), b) << b;
}

// These bytes stand for the C1 control of the same number (129 as U+0081), which keeps every byte
// reversible.
TEST(TextBridge, UndefinedBytesStandForTheirC1Controls) {
    expectBothWays({{129, 0x0081}, {131, 0x0083}, {136, 0x0088}, {144, 0x0090}, {152, 0x0098}});
}

TEST(TextBridge, PolishLettersAndNeighboursMapToTheirCodePoints) {
    expectBothWays({
        // lower case: a c e l n o s z z
        {185, 0x0105},
        {230, 0x0107},
        {234, 0x0119},
        {179, 0x0142},
        {241, 0x0144},
        {243, 0x00F3},
        {156, 0x015B},
        {159, 0x017A},
        {191, 0x017C},
        // upper case
        {165, 0x0104},
        {198, 0x0106},
        {202, 0x0118},
        {163, 0x0141},
        {209, 0x0143},
        {211, 0x00D3},
        {140, 0x015A},
        {143, 0x0179},
        {175, 0x017B},
        // euro sign, no-break space, soft hyphen, the last byte
        {128, 0x20AC},
        {160, 0x00A0},
        {173, 0x00AD},
        {255, 0x02D9},
    });
}

TEST(TextBridge, CharactersOutsideTheCodePageBecomeOneQuestionMarkPerUnit) {
    const QString pair = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    ASSERT_EQ(pair.size(), 2);
    struct Row {
        const char *what;
        QString in;
        Text out;
    };
    const Row rows[] = {
        {"CJK character", QString(QChar(0x4E2D)), "?"},
        {"CJK inside text", q(u"a") + QString(QChar(0x4E2D)) + q(u"b"), "a?b"},
        {"surrogate pair", pair, "??"},
        {"surrogate pair inside text", q(u"x") + pair + q(u"y"), "x??y"},
        {"lone high surrogate", QString(QChar(0xD800)), "?"},
        {"lone low surrogate", QString(QChar(0xDC00)), "?"},
        {"a-grave, not in the code page", QString(QChar(0x00E0)), "?"},
        {"U+0080: byte 128 is the euro sign", QString(QChar(0x0080)), "?"},
        {"replacement character", QString(QChar(0xFFFD)), "?"},
        {"a question mark stays one", q(u"\u0104?"), "\xA5?"},
        {"empty", QString(), ""},
    };
    for (const Row &row : rows) {
        Text got = toText(row.in);
        EXPECT_EQ(got, row.out) << row.what;
        // The byte count must equal the UTF-16 unit count for every row.
        EXPECT_EQ(got.size(), static_cast<size_t>(row.in.size()))
            << row.what << ": positions must stay the same numbers";
    }
}

// Paths bypass the code page: the expected native bytes here are UTF-8, two bytes for each Polish
// letter.
TEST(TextBridge, PathsUseThePlatformNamesNotTheCodePage) {
    // "zażółć/Notatki": UTF-8 on the file system, where Windows-1250 would
    // give one byte a letter.
    const QString path = q(u"za\u017C\u00F3\u0142\u0107/Notatki");
    const std::string native = "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87/Notatki";
    EXPECT_EQ(toNativePath(path), native);
    EXPECT_EQ(fromNativePath(native), path);
    EXPECT_EQ(fromNativePath(toNativePath(path)), path);
    // Empty maps to empty in both directions.
    EXPECT_EQ(toNativePath(QString()), "");
    EXPECT_EQ(fromNativePath(""), QString());
}

} // namespace
} // namespace velmora::ui
