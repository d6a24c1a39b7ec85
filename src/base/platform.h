// Platform: the operating-system calls of the core, kept in one place so that
// a Windows build replaces this file pair and nothing else.
#pragma once

#include "base/clock.h"
#include "base/file_system.h"

#include <string>

namespace velmora::platform {

/// The POSIX implementation of the file-system seam.
FileSystem &realFileSystem();

LocalDateTime localNow();

/// The current working folder of the process; throws Failure.
std::string currentFolder();

/// Makes `folder` the current working folder; throws Failure.
void changeFolder(const std::string &folder);

/// The folder separator of this platform.
inline constexpr char kSeparator = '/';

/// Whether `c` separates folders in a path on this platform.
inline bool isSeparator(char c) {
    return c == '/';
}

} // namespace velmora::platform
