// FailingFileSystem: the real file system with one step made to fail, or
// made the moment the process crashes.
//
// Counts the calls of each kind of step and fails the k-th call of a chosen
// kind (or of any kind) with a real errno, passing every other call through
// to the real file system. Installed for a test with ScopedFileSystem.
//
// A crash throws SimulatedCrash instead, which no code of the program
// catches: nothing is cleaned up, as after a real crash, but the files the
// program had open are closed and its locks let go, as the system does.
#pragma once

#include "base/file_system.h"

#include <array>
#include <mutex>

namespace velmora::test {

/// What crashAt throws; the program's code catches Failure and Cancelled
/// only, so it unwinds to the test with no clean-up on the way.
struct SimulatedCrash {};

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
    /// Makes the `k`-th call of `op` (counted from now) throw SimulatedCrash
    /// before it takes effect. The calls after it pass through, as the
    /// closing of files and locks does when a process dies.
    void crashAt(Op op, int k);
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
    bool crash_ = false; // the armed step crashes rather than fails
    bool tearFailedWrite_ = false;
};

} // namespace velmora::test
