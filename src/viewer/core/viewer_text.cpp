/*
 * Implements the viewer's text work on a collection. The case-ignoring search lowers the needle
 * once, then lowers each stored body into one reused buffer and looks for the needle there;
 * searchBodiesWith decides which bodies are looked at and reports the hit. The edit-log record and
 * the one-note export share the header line and the "=== => " title line and differ only in their
 * ending. GetWidth keeps asking until the answer is empty or a width from 1 to 20.
 */
#include "viewer/core/viewer_text.h"

#include "base/failure.h"
#include "base/read_number.h"
#include "generator/exports.h"
#include "store/note_search.h"
#include "texttools/code_pages.h"

#include <string>

namespace velmora::viewer {
namespace {

/// `text` with every letter lowered by the Windows-1250 letter pairs, into
/// `out`.
void lowerInto(std::string_view text, Text &out) {
    // Assigning and then lowering in place lets `out` keep its storage between calls, which the
    // search relies on to avoid a new buffer for each note.
    out.assign(text);
    for (char &c : out)
        c = static_cast<char>(toLowerWin1250(static_cast<unsigned char>(c)));
}

Text lowered(std::string_view text) {
    Text out;
    lowerInto(text, out);
    return out;
}

Text titleLine(const Text &title) {
    return "=== => " + title + "\r\n";
}

} // namespace

std::optional<int> findNoteIgnoringCase(const NoteStore &store, InputFile &body,
                                        std::string_view what, int from, Progress &progress) {
    if (what.empty())
        return std::nullopt;
    // The needle is lowered once here, not once per note; both sides then use the same letter
    // pairs, so byte equality means equality ignoring case.
    const Text needle = lowered(what);
    Text text; // the lowered body, its storage kept from note to note
    // The callback gets each stored body in turn and returns where the lowered needle occurs in
    // it; only the hit's list position is passed back to the caller.
    const std::optional<SearchHit> hit =
        searchBodiesWith(store, body, from, progress, [&](std::string_view stored) {
            lowerInto(stored, text);
            return findBytes(text, needle);
        });
    if (!hit)
        return std::nullopt;
    return hit->position;
}

Text editLogRecord(const Text &collectionName, const Text &dateTime, const Text &title,
                   const Text &text) {
    // The record ends with one CR LF after the text, while oneNoteExport ends with two, which
    // leaves an empty line after the note.
    return exportHeaderLine(collectionName, dateTime) + titleLine(title) + text + "\r\n";
}

void appendEditLog(const Text &record) {
    appendToFile(kEditLogName, record);
}

Text oneNoteExport(const Text &collectionName, const Text &dateTime, const Text &title,
                   const Text &text) {
    return exportHeaderLine(collectionName, dateTime) + titleLine(title) + text + "\r\n\r\n";
}

std::string defaultExportName(const std::string &folder, const std::string &collectionName) {
    return joinPath(folder, collectionName + ".txt");
}

int32_t GetWidth(Dialogs &dialogs, int32_t WW) {
    for (;;) {
        const Text answer = dialogs.input("Enter new Draw Width", {}, std::to_string(WW));
        const std::string_view trimmed = trimBlanks(answer);
        // An answer of only blanks trims to empty and keeps WW, just like an empty answer.
        if (trimmed.empty())
            return WW;
        // Rounded into 64 bits (clamped beyond them), so an answer too large
        // for a width is refused like any other.
        const int64_t w = roundHalfEven(readNumber(trimmed));
        // Rounding is half to even, so "2.5" gives 2 and "3.5" gives 4; "0" or "21" gets the
        // message and the question again.
        if (w >= 1 && w <= 20)
            return static_cast<int32_t>(w);
        dialogs.message(std::to_string(w) +
                            " is not a good value\nDraw Width must be between 1 and 20\n",
                        MessageIcon::Critical, MessageButtons::Ok);
    }
}

} // namespace velmora::viewer
