#include "store/run_log.h"

#include "base/file_util.h"
#include "base/platform.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"

#include <utility>

namespace velmora {

RunLog::RunLog(Dialogs &dialogs, const Clock &clock, Text versionText, std::string logFileName)
    : dialogs_(dialogs), clock_(clock), versionText_(std::move(versionText)),
      logFileName_(std::move(logFileName)) {}

void RunLog::ShowWarningAndLog(const Text &text, const Text &detail) {
    dialogs_.message(text + '\n' + detail, MessageIcon::Exclamation);
    writeOrReport("=! " + text + Text(kCrLf) + detail + Text(kCrLf) + "!!" + Text(kCrLf));
}

void RunLog::ShowErrorAndLog(const Failure &failure, const Text &text, const Text &detail) {
    dialogs_.message(failureBoxText(failure, text + '\n' + detail), MessageIcon::Exclamation);
    writeOrReport(failureLogText(failure, text, detail));
}

void RunLog::WriteLogRecord(const Text &record) {
    std::string folder;
    try {
        folder = platform::currentFolder();
    } catch (Failure &f) {
        // Without a current folder there is no full path to give.
        f.path = logFileName_;
        throw;
    }
    const std::string path = joinPath(folder, logFileName_);

    // Header and record go out in one write, so a failed write leaves no
    // header without its record.
    Text data = "=== " + versionText_ + "  " + clock_.generalDateTime(clock_.now()) + "  " +
                utf8ToWin1250(folder) + " ===" + Text(kCrLf);
    data += record;
    data += kCrLf;
    appendToFile(path, data); // its Failure names `path`, the full path
}

std::string RunLog::logPath() const {
    return joinPath(platform::currentFolder(), logFileName_);
}

void RunLog::writeOrReport(const Text &record) {
    try {
        WriteLogRecord(record);
    } catch (const Failure &f) {
        // A lost log line must not end the run that reported it.
        // WriteLogRecord names the log in every Failure it throws.
        dialogs_.message(failureBoxText(f), MessageIcon::Exclamation);
    }
}

} // namespace velmora
