// The viewer's text work on a collection, Qt-free: searching the notes
// ignoring case, the edit log record, and the text exports of one note or
// all notes (the layout of the editor's all-notes text export).
#pragma once

#include "base/dialogs.h"
#include "base/file_util.h"
#include "base/progress.h"
#include "base/text.h"
#include "store/note_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::viewer {

/// The edit log's file name, in the current folder.
inline constexpr const char *kEditLogName = "QO";

/// The first list position, from `from` on and wrapping to 0 (so that the
/// note at `from` - 1 comes last), whose stored body contains `what`
/// ignoring case with the Windows-1250 letter pairs (ą matches Ą). `from`
/// past the last position counts as 0. Nothing when none does, `what` is
/// empty or the list is empty. A body outside the body file is passed over.
/// `progress` hears the notes looked at every few thousand notes; when it
/// asks to stop, the search throws Cancelled.
std::optional<int> findNoteIgnoringCase(const NoteStore &store, InputFile &body,
                                        std::string_view what, int from,
                                        Progress &progress = noProgress());

/// "====== " name " ==== " dateTime " ======" CR LF "=== => " title CR LF
/// text CR LF: the record appended to the edit log for one edit.
Text editLogRecord(const Text &collectionName, const Text &dateTime, const Text &title,
                   const Text &text);

/// Appends `record` to the edit log in the current folder (created when
/// missing). Throws Failure.
void appendEditLog(const Text &record);

/// The header line, then "=== => " title CR LF, `text`, CR LF and an empty
/// line: the export of the note on display.
Text oneNoteExport(const Text &collectionName, const Text &dateTime, const Text &title,
                   const Text &text);

/// The default name of a text export: `folder`, one separator, the
/// collection name and ".txt" (no second separator after a root folder).
std::string defaultExportName(const std::string &folder, const std::string &collectionName);

/// Asks for a line width 1..20 with the prompt "Enter new Draw Width",
/// offering `WW`; an empty answer keeps `WW`; a value outside 1..20 (also one
/// that does not fit 32 bits) gets "<w> is not a good value\nDraw Width must
/// be between 1 and 20\n" with the error icon and is asked again.
int32_t GetWidth(Dialogs &dialogs, int32_t WW);

} // namespace velmora::viewer
