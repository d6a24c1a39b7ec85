// FileSystem: the seam under every file operation of the core.
//
// The store, the exports and the converter reach the disk only through this
// interface, one call per primitive step (open, read, write, fsync, rename,
// delete), so that a test can fail any single step with a real errno and
// check that no note is lost. Every method throws Failure (errno and its
// text) when the step fails. Implementations: the POSIX one in
// platform_posix.cpp (the default) and the fault-injecting one in
// tests/support.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class FileSystem {
public:
    enum class OpenMode {
        Read,      // existing file, read only
        Truncate,  // create or empty, write only
        Append,    // create if missing, every write goes to the end
        Create,    // create if missing, keep contents, write only
        CreateNew, // create a file that must not exist yet, never through a symlink
    };
    using Handle = int;

    virtual ~FileSystem() = default;

    virtual Handle open(const std::string &path, OpenMode mode) = 0;
    /// Reads up to `count` bytes at `offset`; returns how many were read,
    /// 0 at the end of the file.
    virtual size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) = 0;
    /// Writes all of `data` or throws.
    virtual void write(Handle handle, std::string_view data) = 0;
    virtual void sync(Handle handle) = 0;
    /// Asks the system to start writing the `length` bytes at `offset` to
    /// disk now, so that a later sync() has little left to wait for. A hint
    /// only: it makes nothing durable and reports nothing, and it may do
    /// nothing at all (the default, which the test fakes keep).
    virtual void startWriteback(Handle handle, int64_t offset, int64_t length) {
        (void)handle;
        (void)offset;
        (void)length;
    }
    virtual int64_t size(Handle handle) = 0;
    /// Cuts the file to `size` bytes (to undo a failed append).
    virtual void truncate(Handle handle, int64_t size) = 0;
    virtual void close(Handle handle) = 0;

    /// Replaces `to` atomically when it exists.
    virtual void rename(const std::string &from, const std::string &to) = 0;
    virtual void remove(const std::string &path) = 0;
    virtual bool exists(const std::string &path) = 0;
    /// Makes a finished rename in the folder of `path` durable.
    virtual void syncFolderOf(const std::string &path) = 0;
};

/// The file system in use: the real one unless a test installed another.
FileSystem &fileSystem();

/// Installs `fs` for the lifetime of this object (tests only).
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem &fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem &) = delete;
    ScopedFileSystem &operator=(const ScopedFileSystem &) = delete;

private:
    FileSystem *previous_;
};

} // namespace velmora
