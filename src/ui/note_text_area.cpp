/*
 * Converts between core Text and the box's text, and between positions in each. toDisplayText
 * folds each CR LF into one line break and turns a lone CR or LF into its arrow, and
 * fromDisplayText undoes that. The position functions walk the core text, counting one box
 * position per byte and one for a CR LF. NoteTextArea rebuilds the core text from the document for
 * each selection query and maps through these functions.
 */
#include "ui/note_text_area.h"

#include "ui/control_symbols.h"
#include "ui/text_bridge.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace velmora::ui {
namespace {

constexpr char16_t kLoneCr = kLoneCrSymbol;
constexpr char16_t kLoneLf = kLoneLfSymbol;

} // namespace

QString toDisplayText(std::string_view text) {
    QString out = toQString(text);
    QString result;
    result.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        QChar c = out[i];
        if (c == u'\r') {
            // Only a CR directly followed by LF is a line break; for example "a\r\nb\rc" shows as
            // a, a break, b, the left arrow, c.
            if (i + 1 < out.size() && out[i + 1] == u'\n') {
                result += u'\n';
                ++i;
            } else {
                result += QChar(kLoneCr);
            }
        } else if (c == u'\n') {
            result += QChar(kLoneLf);
        } else {
            result += c;
        }
    }
    return result;
}

Text fromDisplayText(const QString &display) {
    Text out;
    out.reserve(static_cast<size_t>(display.size()) + 64);
    QString run;
    auto flush = [&] {
        out += toText(run);
        run.clear();
    };
    for (QChar c : display) {
        char16_t u = c.unicode();
        // toRawText separates blocks with U+2029, and a U+2028 or an LF in the text is a break
        // too, so all three become CR LF.
        if (u == u'\n' || u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
            flush();
            out += kCrLf;
        } else if (u == kLoneCr) {
            flush();
            out += '\r';
        } else if (u == kLoneLf) {
            flush();
            out += '\n';
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

int toDisplayPosition(std::string_view text, int64_t pos) {
    // A position past the end is clamped to it, so a start or length beyond the text selects up to
    // its end.
    pos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(text.size()));
    int display = 0;
    for (int64_t i = 0; i < pos; ++i) {
        if (text[i] == '\r' && i + 1 < static_cast<int64_t>(text.size()) && text[i + 1] == '\n') {
            // Example: in "a\r\nb", core 2 lies between the CR and the LF and maps to 1, the same
            // box position as core 1, while core 3 maps to 2.
            if (i + 1 == pos) // between CR and LF: the break itself
                break;
            ++i;
        }
        ++display;
    }
    return display;
}

int64_t toCorePosition(std::string_view text, int pos) {
    int64_t core = 0;
    const int64_t size = static_cast<int64_t>(text.size());
    // Each box position consumes one core byte, or two for a CR LF, and the walk stops at the end;
    // box 2 in "a\r\nb" is core 3.
    for (int display = 0; display < pos && core < size; ++display) {
        if (text[core] == '\r' && core + 1 < size && text[core + 1] == '\n')
            core += 2;
        else
            core += 1;
    }
    return core;
}

NoteTextArea::NoteTextArea(bool wrap, QWidget *parent) : QPlainTextEdit(parent) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The selection stays visible while another control has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

Text NoteTextArea::text() const {
    return fromDisplayText(document()->toRawText());
}

void NoteTextArea::setText(const Text &text) {
    setPlainText(toDisplayText(text));
}

void NoteTextArea::replaceAllAsEdit(const Text &text) {
    QTextCursor cursor(document());
    // One edit block makes the replacement a single undo step, whereas setPlainText clears the
    // undo history.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(toDisplayText(text));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

int64_t NoteTextArea::selectionStart() const {
    return toCorePosition(text(), textCursor().selectionStart());
}

int64_t NoteTextArea::selectionLength() const {
    Text all = text();
    QTextCursor cursor = textCursor();
    // Both ends map through the same text, so a selected break counts two bytes: selecting the
    // break in "a\r\nb" gives length 2.
    return toCorePosition(all, cursor.selectionEnd()) -
           toCorePosition(all, cursor.selectionStart());
}

Text NoteTextArea::selectedText() const {
    Text all = text();
    QTextCursor cursor = textCursor();
    int64_t start = toCorePosition(all, cursor.selectionStart());
    int64_t end = toCorePosition(all, cursor.selectionEnd());
    return all.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void NoteTextArea::setSelection(int64_t start, int64_t length) {
    Text all = text();
    QTextCursor cursor(document());
    // Both ends go through toDisplayPosition, which clamps them; a negative length selects nothing
    // but still puts the caret at start.
    cursor.setPosition(toDisplayPosition(all, start));
    cursor.setPosition(toDisplayPosition(all, start + std::max<int64_t>(length, 0)),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void NoteTextArea::mousePressEvent(QMouseEvent *event) {
    // The signal goes out before the base class handles the press, so a receiver sees the
    // selection and caret as they were before the click.
    emit mouseDown(event->button(), event->modifiers());
    QPlainTextEdit::mousePressEvent(event);
}

} // namespace velmora::ui
