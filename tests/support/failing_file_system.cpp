/*
 * Wraps the real file system so that each call first goes through step, which counts it under its
 * own kind and under Any and throws on the armed call; otherwise the call reaches the real file
 * system unchanged. failAt and crashAt rearm by zeroing every count, so their k counts from the
 * arming.
 */
#include "support/failing_file_system.h"

#include "base/failure.h"
#include "base/platform.h"

namespace velmora::test {
namespace {

FileSystem &real() {
    return platform::realFileSystem();
}

} // namespace

void FailingFileSystem::failAt(Op op, int k, int err) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Resetting here is what makes calls() and k count from this call rather than from
    // construction.
    counts_.fill(0);
    failOp_ = op;
    failAtCall_ = k;
    err_ = err;
    failed_ = false;
    crash_ = false;
}

void FailingFileSystem::crashAt(Op op, int k) {
    // failAt clears crash_, so crash_ must be set after it; this takes the lock a second time
    // rather than holding it across failAt.
    failAt(op, k, 0);
    std::lock_guard<std::mutex> lock(mutex_);
    crash_ = true;
}

void FailingFileSystem::step(Op op) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[static_cast<size_t>(op)];
    ++counts_[static_cast<size_t>(Op::Any)];
    // Disarmed when k is 0. Once failed_ is set, no later call fails, so only the first matching
    // call throws.
    if (failAtCall_ == 0 || failed_)
        return;
    // For Any the Any count reaches k on the k-th call of whatever kind; otherwise only a call of
    // failOp_ can match. With failAt(Write, 2, ENOSPC), the first write counts 1 and passes, and
    // the second counts 2 and throws.
    if (counts_[static_cast<size_t>(failOp_)] == failAtCall_ &&
        (failOp_ == Op::Any || failOp_ == op)) {
        failed_ = true;
        if (crash_)
            throw SimulatedCrash{};
        // A Failure built from the armed errno, while the crash path throws SimulatedCrash before
        // the real call runs.
        throw failureFromErrno(err_);
    }
}

FileSystem::Handle FailingFileSystem::open(const std::string &path, OpenMode mode) {
    step(Op::Open);
    return real().open(path, mode);
}

size_t FailingFileSystem::readAt(Handle handle, int64_t offset, char *buffer, size_t count) {
    step(Op::Read);
    return real().readAt(handle, offset, buffer, count);
}

void FailingFileSystem::write(Handle handle, std::string_view data) {
    try {
        step(Op::Write);
    } catch (const Failure &) {
        // A full disk takes what fits before it refuses the rest.
        if (tearFailedWrite_)
            real().write(handle, data.substr(0, data.size() / 2));
        // The same Failure is rethrown after the partial write, so the caller sees the failed
        // write.
        throw;
    }
    real().write(handle, data);
}

void FailingFileSystem::sync(Handle handle) {
    step(Op::Sync);
    real().sync(handle);
}

int64_t FailingFileSystem::size(Handle handle) {
    step(Op::Size);
    return real().size(handle);
}

void FailingFileSystem::truncate(Handle handle, int64_t size) {
    step(Op::Truncate);
    real().truncate(handle, size);
}

void FailingFileSystem::close(Handle handle) {
    // The real close always runs, so that a failed close leaks no handle.
    real().close(handle);
    step(Op::Close);
}

void FailingFileSystem::rename(const std::string &from, const std::string &to) {
    step(Op::Rename);
    real().rename(from, to);
}

void FailingFileSystem::remove(const std::string &path) {
    step(Op::Remove);
    real().remove(path);
}

bool FailingFileSystem::exists(const std::string &path) {
    step(Op::Exists);
    return real().exists(path);
}

void FailingFileSystem::syncFolderOf(const std::string &path) {
    step(Op::SyncFolder);
    real().syncFolderOf(path);
}

} // namespace velmora::test
