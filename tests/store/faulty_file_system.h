// FaultyFileSystem: the real file system with one kind of step made to fail.
//
// It passes every call through to the POSIX implementation and counts the
// calls of each kind; the k-th call of the chosen kind (and, when sticky,
// every later one) throws the Failure of a real errno instead, before
// touching the disk. Install it with ScopedFileSystem.
#pragma once

#include "base/failure.h"
#include "base/file_system.h"
#include "base/platform.h"

#include <string>

namespace velmora::test {

enum class FsStep { Open, Read, Write, Sync, Close, Rename, Remove, SyncFolder };

inline const char *stepName(FsStep step) {
    static const char *const names[] = {"open",  "read",   "write",  "sync",
                                        "close", "rename", "remove", "syncFolder"};
    return names[static_cast<int>(step)];
}

class FaultyFileSystem : public FileSystem {
public:
    FaultyFileSystem(FsStep step, int k, int err, bool sticky = false)
        : step_(step), k_(k), err_(err), sticky_(sticky) {}

    /// Whether a call has failed.
    bool fired() const { return fired_; }
    /// Renames that went through before the first failure.
    int renamesBeforeFailure() const { return renamesBeforeFailure_; }

    Handle open(const std::string &path, OpenMode mode) override {
        step(FsStep::Open);
        return real().open(path, mode);
    }
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        step(FsStep::Read);
        return real().readAt(handle, offset, buffer, count);
    }
    void write(Handle handle, std::string_view data) override {
        step(FsStep::Write);
        real().write(handle, data);
    }
    void sync(Handle handle) override {
        step(FsStep::Sync);
        real().sync(handle);
    }
    int64_t size(Handle handle) override { return real().size(handle); }
    void close(Handle handle) override {
        // A failed close still releases the descriptor, as close(2) does.
        bool fail = counts(FsStep::Close);
        real().close(handle);
        if (fail)
            throw failureFromErrno(err_);
    }
    void rename(const std::string &from, const std::string &to) override {
        step(FsStep::Rename);
        real().rename(from, to);
        if (!fired_)
            ++renamesBeforeFailure_;
    }
    void remove(const std::string &path) override {
        step(FsStep::Remove);
        real().remove(path);
    }
    bool exists(const std::string &path) override { return real().exists(path); }
    void syncFolderOf(const std::string &path) override {
        step(FsStep::SyncFolder);
        real().syncFolderOf(path);
    }

private:
    static FileSystem &real() { return platform::realFileSystem(); }

    bool counts(FsStep s) {
        if (s != step_)
            return false;
        ++calls_;
        if (calls_ == k_ || (sticky_ && calls_ > k_)) {
            fired_ = true;
            return true;
        }
        return false;
    }
    void step(FsStep s) {
        if (counts(s))
            throw failureFromErrno(err_);
    }

    FsStep step_;
    int k_;
    int err_;
    bool sticky_;
    int calls_ = 0;
    bool fired_ = false;
    int renamesBeforeFailure_ = 0;
};

} // namespace velmora::test
