// RunLog: warnings and errors shown to the user and appended to the run log
// "_Velmora.log" in the current folder.
//
// Long runs (the generator, starting the help program) report through here
// so that the user can read afterwards what went wrong. A record is a header
// line ("=== ", the version text, two blanks, the date and time, two blanks,
// the current folder, " ===") followed by the message lines, a closing
// marker and an empty line, all ended by CR LF. The message box is shown
// first; the record is written after the user has closed it.
#pragma once

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/failure.h"

#include <string>

namespace velmora {

class RunLog {
public:
    /// `logFileName` is relative to the current folder at the time of each
    /// record (it follows the process when the folder changes).
    RunLog(Dialogs &dialogs, const Clock &clock, Text versionText,
           std::string logFileName = "_Velmora.log");

    /// Shows text and detail on two lines (exclamation icon, OK) and appends
    /// "=! " text, detail, "!!".
    void ShowWarningAndLog(const Text &text, const Text &detail);

    /// Shows "description (number)", text and detail on three lines and
    /// appends "=!! " with the same lines, then "!!!".
    void ShowErrorAndLog(const Failure &failure, const Text &text, const Text &detail);

    /// Appends the header line, `record` and CR LF. Throws Failure naming the
    /// log's full path when the log cannot be written.
    void WriteLogRecord(const Text &record);

    /// The log's full path now (the current folder and the file name).
    std::string logPath() const;

private:
    /// Writes `record`; a log that cannot be written is reported as
    /// "description (number)" and its path, and the caller goes on.
    void writeOrReport(const Text &record);

    Dialogs &dialogs_;
    const Clock &clock_;
    Text versionText_;
    std::string logFileName_;
};

} // namespace velmora
