// The note text box: how core text with its line breaks is shown, how box
// positions map to core positions, and the box's text and selection in core
// bytes.
#include "ui/note_text_area.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmora::ui {
namespace {

// Builds the expected box text from a UTF-16 literal, so each row states box characters by code
// point and passes through no 8-bit conversion.
QString q(const char16_t *s) {
    return QString::fromUtf16(s);
}

// --- display text ----------------------------------------------------------------

struct DisplayRow {
    // Label printed with a failing row, since the rows run in one loop.
    const char *what;
    // The core bytes, Windows-1250, with CR LF, lone CR and lone LF kept as they are.
    Text core;
    // What the box holds: CR LF as one "\n", a lone CR as U+2190 and a lone LF as U+2193, as the
    // rows below spell out.
    QString display;
};

// Built once and shared by reference, so each test that loops over it sees the same rows.
const std::vector<DisplayRow> &displayRows() {
    static const std::vector<DisplayRow> rows = {
        {"empty", "", QString()},
        {"CR LF", "ab\r\ncd", q(u"ab\ncd")},
        {"CR LF at the end", "ab\r\n", q(u"ab\n")},
        {"only line breaks", "\r\n\r\n", q(u"\n\n")},
        {"lone CR", "a\rb", q(u"a\u2190b")},
        {"lone CR at the end", "a\r", q(u"a\u2190")},
        {"lone LF", "a\nb", q(u"a\u2193b")},
        {"LF CR is two lone breaks", "a\n\rb", q(u"a\u2193\u2190b")},
        {"CR before a CR LF", "\r\r\n", q(u"\u2190\n")},
        {"LF after a CR LF", "\r\n\n", q(u"\n\u2193")},
        {"no-break space",
         "a\xA0"
         "b",
         q(u"a\u00A0b")},
        {"Polish letters", "\xB9\xEA\x9C", q(u"\u0105\u0119\u015B")},
    };
    return rows;
}

// Each row is checked in both directions, so the mapping must lose nothing on these inputs:
// "a\n\rb" shows as U+2193 U+2190 and must come back as LF then CR, not as a CR LF pair.
TEST(NoteTextDisplay, CoreTextAndDisplayTextMapBothWays) {
    for (const DisplayRow &row : displayRows()) {
        EXPECT_EQ(toDisplayText(row.core), row.display) << row.what;
        EXPECT_EQ(fromDisplayText(row.display), row.core) << row.what;
    }
}

TEST(NoteTextDisplay, BoxLineBreaksComeBackAsCrLf) {
    // A document's raw text separates blocks by U+2029; Shift+Enter gives U+2028.
    EXPECT_EQ(fromDisplayText(q(u"a\u2029b")), "a\r\nb");
    EXPECT_EQ(fromDisplayText(q(u"a\u2028b")), "a\r\nb");
    // A lone separator with nothing around it still gives exactly one CR LF, no more.
    EXPECT_EQ(fromDisplayText(q(u"\u2029")), "\r\n");
}

// --- positions -------------------------------------------------------------------

TEST(NoteTextPositions, CorePositionToBoxPosition) {
    // One case of the core-to-box mapping: a byte offset into the core text and the box position
    // expected for it.
    struct Row {
        Text text;
        int64_t core;
        int display;
    };
    // Offsets below 0 clamp to 0 and offsets past the end clamp to the box length: "ab\r\ncd" is
    // five box characters, so 99 gives 5. An offset between CR and LF gives the box position of
    // the break itself.
    const Row rows[] = {
        // "ab" CR LF "cd": the break is one box character
        {"ab\r\ncd", -1, 0},
        {"ab\r\ncd", 0, 0},
        {"ab\r\ncd", 1, 1},
        {"ab\r\ncd", 2, 2}, // before the CR
        {"ab\r\ncd", 3, 2}, // between CR and LF: the break
        {"ab\r\ncd", 4, 3}, // after the LF
        {"ab\r\ncd", 5, 4},
        {"ab\r\ncd", 6, 5},
        {"ab\r\ncd", 99, 5},
        // several breaks
        {"\r\n\r\n", 2, 1},
        {"\r\n\r\n", 3, 1},
        {"\r\n\r\n", 4, 2},
        {"a\r\n", 3, 2},
        // lone breaks are one character each
        {"a\rb", 2, 2},
        {"a\nb", 2, 2},
        {"a\r\rb", 3, 3},
        {"", 0, 0},
    };
    // The failure message prints the core text escaped, since it holds bare CR and LF bytes.
    for (const Row &row : rows)
        EXPECT_EQ(toDisplayPosition(row.text, row.core), row.display)
            << testing::PrintToString(row.text) << " at " << row.core;
}

// The reverse mapping: a box position just after a break lands past both of its bytes, so box 3 in
// "ab\r\ncd" is core 4. In "\r\r\n" the first CR is a lone break, so box 1 is core 1 and box 2 is
// core 3.
TEST(NoteTextPositions, BoxPositionToCorePosition) {
    struct Row {
        Text text;
        int display;
        int64_t core;
    };
    const Row rows[] = {
        {"ab\r\ncd", 0, 0},
        {"ab\r\ncd", 2, 2},
        {"ab\r\ncd", 3, 4}, // after the break: past both
                            // bytes
        {"ab\r\ncd", 4, 5},
        {"ab\r\ncd", 5, 6},
        {"ab\r\ncd", 9, 6},
        {"ab\r\ncd", -3, 0},
        {"\r\n\r\n", 1, 2},
        {"\r\n\r\n", 2, 4},
        {"a\rb", 2, 2},
        {"a\nb", 2, 2},
        {"\r\r\n", 1, 1},
        {"\r\r\n", 2, 3},
        {"", 4, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(toCorePosition(row.text, row.display), row.core)
            << testing::PrintToString(row.text) << " at " << row.display;
}

// Only offsets outside a CR LF pair can round-trip: in "ab\r\ncd" offset 3 goes to box 2, which
// comes back as 2, not 3.
TEST(NoteTextPositions, EveryPositionOutsideABreakComesBack) {
    const Text text = "a\r\nb\rc\nd\r\n\r\n\xB9\r";
    for (int64_t pos = 0; pos <= static_cast<int64_t>(text.size()); ++pos) {
        // An offset is inside a break when a CR stands just before it and an LF just at it; the
        // bounds checks keep both reads inside the text.
        bool insideBreak = pos > 0 && text[pos - 1] == '\r' &&
                           pos < static_cast<int64_t>(text.size()) && text[pos] == '\n';
        if (!insideBreak) {
            EXPECT_EQ(toCorePosition(text, toDisplayPosition(text, pos)), pos) << pos;
        }
    }
}

// --- the box ---------------------------------------------------------------------

TEST(NoteTextArea, TextSurvivesTheBoxInBothWrapModes) {
    // Every byte value from 1 to 255, all in one note, so the round trip covers the whole code
    // page at once.
    Text everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const Text texts[] = {
        "",     everyByte, "line 1\r\nline 2\r\n", "\r\n",     "\r\n\r\n\r\n", "a\r\r\n\n\rb",
        "\n\r", "\xA0",    " \xA0 x\xA0\r\n\xA0",  "no break",
    };
    // Both wrap settings must keep the bytes, since the box's own line wrapping must never turn
    // into line breaks in the text.
    for (bool wrap : {true, false}) {
        NoteTextArea area(wrap);
        for (const Text &text : texts) {
            // The same area is reused, so each setText must fully replace what the previous text
            // left in the box.
            area.setText(text);
            EXPECT_EQ(area.text(), text) << "wrap " << wrap << ": " << testing::PrintToString(text);
        }
    }
}

TEST(NoteTextArea, TypedTextComesBackAsCoreBytes) {
    NoteTextArea area(true);
    area.setText("ab");
    // The cursor goes to the end so the typed text follows "ab" instead of landing before it.
    area.moveCursor(QTextCursor::End);
    QTest::keyClick(&area, Qt::Key_Return);
    for (QChar c : q(u"\u017C\u4E2Dx"))
        QTest::sendKeyEvent(QTest::Click, &area, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Enter is CR LF; z-dot is its byte; a character outside the code page
    // keeps its place as "?".
    EXPECT_EQ(area.text(), "ab\r\n\xBF?x");
}

TEST(NoteTextArea, SelectionCountsCoreBytes) {
    struct Row {
        const char *what;
        Text text;
        int64_t start;
        int64_t length;
        int64_t gotStart;
        int64_t gotLength;
        Text selected;
    };
    // A start between CR and LF moves back to the CR and takes the whole break (3 becomes 2,
    // length 2). A negative length gives an empty selection. A start past the end clamps to the
    // text length (2 for "ab").
    const Row rows[] = {
        {"across a line break", "ab\r\ncd", 1, 4, 1, 4, "b\r\nc"},
        {"the line break alone", "ab\r\ncd", 2, 2, 2, 2, "\r\n"},
        {"everything", "ab\r\ncd", 0, 6, 0, 6, "ab\r\ncd"},
        {"after the break", "ab\r\ncd", 4, 2, 4, 2, "cd"},
        {"length past the end", "ab\r\ncd", 4, 100, 4, 2, "cd"},
        {"start between CR and LF takes the break", "ab\r\ncd", 3, 1, 2, 2, "\r\n"},
        {"negative length", "ab\r\ncd", 1, -3, 1, 0, ""},
        {"start past the end", "ab", 5, 1, 2, 0, ""},
        {"two breaks", "x\r\n\r\ny", 1, 4, 1, 4, "\r\n\r\n"},
        {"lone breaks", "a\rb\nc", 1, 3, 1, 3, "\rb\n"},
        {"empty text", "", 0, 3, 0, 0, ""},
    };
    // A single area serves every row; each setText and setSelection must override the selection
    // left by the row before.
    NoteTextArea area(true);
    for (const Row &row : rows) {
        area.setText(row.text);
        area.setSelection(row.start, row.length);
        EXPECT_EQ(area.selectionStart(), row.gotStart) << row.what;
        EXPECT_EQ(area.selectionLength(), row.gotLength) << row.what;
        EXPECT_EQ(area.selectedText(), row.selected) << row.what;
    }
}

// Core offsets 1 to 5 cover "b", CR, LF and "c", which is box 1 to 4; QTextCursor reports a block
// separator as U+2029.
TEST(NoteTextArea, SelectionAcrossABreakIsOneBreakInTheBox) {
    NoteTextArea area(false);
    area.setText("ab\r\ncd");
    area.setSelection(1, 4);
    QTextCursor cursor = area.textCursor();
    EXPECT_EQ(cursor.selectionStart(), 1);
    EXPECT_EQ(cursor.selectionEnd(), 4);
    EXPECT_EQ(cursor.selectedText(), q(u"b\u2029c"));
}

// textChanged may fire more than once per setText, so the checks ask for at least one signal, not
// exactly one.
TEST(NoteTextArea, SetTextIsAChangeOfTheText) {
    NoteTextArea area(true);
    QSignalSpy spy(&area, &QPlainTextEdit::textChanged);
    area.setText("first\r\nnote");
    EXPECT_GE(spy.count(), 1);
    spy.clear();
    area.setText("first\r\nnote"); // the same text again still counts
    EXPECT_GE(spy.count(), 1);
    spy.clear();
    area.setText("");
    EXPECT_GE(spy.count(), 1);
    // Setting an empty text must leave no bytes from the text before.
    EXPECT_EQ(area.text(), "");
}

} // namespace
} // namespace velmora::ui
