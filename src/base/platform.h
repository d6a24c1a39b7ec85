// Platform: the operating-system calls of the core, kept in one place so that
// a Windows build replaces this file pair and nothing else.
#pragma once

#include "base/clock.h"
#include "base/file_system.h"

#include <chrono>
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

/// What tells whether a file was changed: its size, its modification time
/// and its inode (a file replaced by a rename is another inode, even when
/// size and time match).
struct FileStamp {
    int64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t inode = 0;
    bool operator==(const FileStamp &) const = default;
};

/// The stamp of `path`; nothing when it cannot be read (a missing file).
std::optional<FileStamp> fileStamp(const std::string &path);

/// An advisory lock on a lock file, shared among readers or held by one
/// writer, across processes. It is released when the object is destroyed
/// (or when the process ends, however it ends). Locks of one process on
/// two separate FileLock objects of the same file behave as locks of two
/// processes: an exclusive one waits for the other.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    /// Holds nothing.
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    /// Takes a lock of `kind` on `path` (created empty when missing, never
    /// through a symlink), trying again until `patience` has passed. Returns
    /// nothing when the wait ran out. Where the file can neither be created
    /// nor opened because the folder cannot be written (read-only media, no
    /// write permission, a disk too full for a new file), returns a lock that
    /// holds nothing: no other program holds that lock file either. Throws
    /// Failure on any other error.
    static std::optional<FileLock> acquire(const std::string &path, Kind kind,
                                           std::chrono::milliseconds patience);

    /// Whether a lock is held (false for the lock of read-only media).
    bool held() const { return fd_ >= 0; }

    /// Lets the lock go now.
    void release();

private:
    explicit FileLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

/// The folder separator of this platform.
inline constexpr char kSeparator = '/';

/// Whether `c` separates folders in a path on this platform.
inline bool isSeparator(char c) {
    return c == '/';
}

/// Whether `a` and `b` name one file: the same device and inode, symlinks
/// followed, so that a hard link or a symlink counts as the file itself.
/// False when either cannot be looked at (a missing file).
bool sameFile(const std::string &a, const std::string &b);

} // namespace velmora::platform
