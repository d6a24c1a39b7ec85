// FailingFileSystem: the real file system with one step made to fail.
//
// Counts the calls of each kind of step and fails the k-th call of a chosen
// kind (or of any kind) with a real errno, passing every other call through
// to the real file system. Installed for a test with ScopedFileSystem.
#pragma once

#include "base/file_system.h"

#include <array>
#include <mutex>

namespace velmora::test {

class FailingFileSystem : public FileSystem {
public:
    enum class Op {
        Open,
        Read,
        Write,
        Sync,
        Size,
        Truncate,
        Close,
        Rename,
        Remove,
        Exists,
        SyncFolder,
        Any
    };

    /// Makes the `k`-th call (1-based, counted from now) of `op` fail with
    /// `err`. One failure is armed at a time; 0 disarms.
    void failAt(Op op, int k, int err);
    /// Calls of `op` made since the last failAt (or since construction).
    int calls(Op op) const { return counts_[static_cast<size_t>(op)]; }
    /// Makes the failing write (when a write is the step that fails) put the
    /// first half of its bytes into the file first, as a full disk does.
    void tearFailedWrite(bool tear) { tearFailedWrite_ = tear; }
    /// Whether the armed failure has happened.
    bool failed() const { return failed_; }

    Handle open(const std::string &path, OpenMode mode) override;
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override;
    void write(Handle handle, std::string_view data) override;
    void sync(Handle handle) override;
    int64_t size(Handle handle) override;
    void truncate(Handle handle, int64_t size) override;
    void close(Handle handle) override;
    void rename(const std::string &from, const std::string &to) override;
    void remove(const std::string &path) override;
    bool exists(const std::string &path) override;
    void syncFolderOf(const std::string &path) override;

private:
    /// Counts a call of `op` and throws when it is the one to fail.
    void step(Op op);

    std::mutex mutex_; // steps may come from a reader's read-ahead thread
    std::array<int, 12> counts_{};
    Op failOp_ = Op::Any;
    int failAtCall_ = 0;
    int err_ = 0;
    bool failed_ = false;
    bool tearFailedWrite_ = false;
};

} // namespace velmora::test
