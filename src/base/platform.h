// Platform: the operating-system calls of the core, kept in one place so that
// a Windows build replaces this file pair and nothing else.
#pragma once

#include "base/clock.h"
#include "base/file_system.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::platform {

/// The POSIX implementation of the file-system seam.
FileSystem &realFileSystem();

LocalDateTime localNow();

/// The current working folder of the process; throws Failure.
std::string currentFolder();

/// The folder of the running program's own executable, without a trailing
/// separator (companion programs are looked up there); throws Failure.
std::string programFolder();

/// Makes `folder` the current working folder; throws Failure.
void changeFolder(const std::string &folder);

/// Gives `to` the permission bits of `from` (so that a copied program
/// starts); throws Failure.
void copyPermissions(const std::string &from, const std::string &to);

/// Whether standard input is a terminal.
bool inputIsTerminal();

/// Whether standard error is a terminal (where a progress line may be
/// redrawn in place).
bool errorIsTerminal();

/// Shows `prompt` on the terminal and reads one line without echoing it
/// (for access words). Returns nothing when there is no terminal.
std::optional<std::string> readSecretLine(const std::string &prompt);

/// What tells whether a file was changed: its size and modification time.
struct FileStamp {
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

/// The stamp of `path`; nothing when it cannot be read (a missing file).
std::optional<FileStamp> fileStamp(const std::string &path);

/// The folder separator of this platform.
inline constexpr char kSeparator = '/';

/// Whether `c` separates folders in a path on this platform.
inline bool isSeparator(char c) {
    return c == '/';
}

} // namespace velmora::platform
