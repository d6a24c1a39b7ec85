// The texts that tell a person of a Failure: the message boxes of the
// windows, the records of the run log and velmora-cli's reports on standard
// error, each built here from the Failure and nowhere else.
//
// A Failure's path is UTF-8, as the system gives it; its description and
// title are Windows-1250 bytes, as every text of the core. A window shows
// Windows-1250 text, so the box texts convert the path; velmora-cli writes
// UTF-8, so its report keeps the path and converts the title (unless the
// call asked for raw bytes).
#pragma once

#include "base/failure.h"
#include "base/text.h"

#include <string>
#include <string_view>

namespace velmora {

/// "description (number)", then the failure's file on a line of its own
/// (converted to Windows-1250) when it names one: the box of a command
/// that failed on a file.
Text failureBoxText(const Failure &f);

/// "description (number)", LF, `about`: the box of a command that names
/// what it worked on itself (the output name typed, a settings file, the
/// note being written). `about` is Windows-1250 text and may be empty; the
/// LF comes all the same.
Text failureBoxText(const Failure &f, std::string_view about);

/// `heading`, LF, the number, a blank and the description: the box of a
/// command whose heading says what failed ("Error when saving: " name).
Text failureBoxTextAfter(std::string_view heading, const Failure &f);

/// "Error " number, LF, the description: the box of a command that failed
/// on the system (changing the current folder, reading a body).
Text failureErrorBoxText(const Failure &f);

/// The run log's record of an error: "=!! description (number)", then
/// `text` and `detail` on lines of their own, then "!!!", every line ended
/// by CR LF.
Text failureLogText(const Failure &f, std::string_view text, std::string_view detail);

/// velmora-cli's report on standard error: "velmora-cli: description
/// (number)", then the file as it is (UTF-8) and the note's title, each on a
/// line of its own when the failure names one, every line ended by LF. The
/// title is converted to UTF-8 unless `raw` (the command's --raw), which
/// keeps its Windows-1250 bytes; the description, ASCII in every failure the
/// suite makes and as the system gives it in the others, goes out as it is.
std::string failureCliText(const Failure &f, bool raw = false);

} // namespace velmora
