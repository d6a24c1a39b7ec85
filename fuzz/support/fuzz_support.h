// What the fuzz targets share: a scratch folder for the process, a file
// system that keeps every file inside it, fakes of the Dialogs and Clock
// ports, and a check that stops the run with a message.
//
// The targets drive the core through the real file system, but a note can
// name any output file, so the sandbox refuses every path outside the scratch
// folder (as a failed open would) before the core can write it. It also skips
// fsync: durability is not what the targets look at, and one fsync costs more
// than a whole execution should.
#pragma once

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/file_system.h"
#include "base/text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::fuzz {

/// Reports `what` and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const std::string &what);

/// Aborts with `what` unless `condition` holds.
inline void check(bool condition, const std::string &what) {
    if (!condition)
        fail(what);
}

/// The folder of this process under the temporary folder ($TMPDIR or /tmp),
/// created on first use and removed with everything in it when the process
/// ends normally.
const std::string &scratchFolder();

/// `name` inside the scratch folder.
std::string scratchFile(const std::string &name);

/// Removes everything inside the scratch folder, keeping the folder.
void emptyScratchFolder();

/// Writes `bytes` to `path` directly, replacing it (not through the core).
void writeBytes(const std::string &path, std::string_view bytes);

/// The contents of `path` read directly; aborts when it cannot be read.
std::string readBytes(const std::string &path);

/// The real file system, limited to the scratch folder: a path outside it
/// (any "/" in a relative path, or an absolute path not directly inside the
/// folder) fails with EACCES and does not exist. fsync does nothing, and a
/// file to be emptied or renamed over is unlinked first (the same contents
/// come out, without the flush that ext4 makes in both cases, a millisecond
/// or more each). A budget, when set, bounds what one input may cost the
/// disk: writes beyond its bytes, and opens for writing beyond its count,
/// fail with ENOSPC as on a full disk.
class SandboxFileSystem : public FileSystem {
public:
    /// Gives a fresh budget of `bytes` written and `opens` opens for writing.
    void setBudget(int64_t bytes, int64_t opens) {
        bytes_ = bytes;
        opens_ = opens;
    }
    void clearBudget() { setBudget(INT64_MAX, INT64_MAX); }

    Handle open(const std::string &path, OpenMode mode) override;
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override;
    void write(Handle handle, std::string_view data) override;
    void sync(Handle) override {}
    int64_t size(Handle handle) override;
    void truncate(Handle handle, int64_t size) override;
    void close(Handle handle) override;
    void rename(const std::string &from, const std::string &to) override;
    void remove(const std::string &path) override;
    bool exists(const std::string &path) override;
    void syncFolderOf(const std::string &) override {}

private:
    static bool inside(const std::string &path);
    static void allow(const std::string &path);
    int64_t bytes_ = INT64_MAX;
    int64_t opens_ = INT64_MAX;
};

/// Answers every question with No (Cancel where there is no No), every
/// other box with OK, and every input box with an empty text (Cancel).
class NoDialogs : public Dialogs {
public:
    DialogAnswer message(const Text &text, MessageIcon icon, MessageButtons buttons,
                         DialogAnswer defaultButton, const Text &title) override;
    Text input(const Text &, const Text &, const Text &) override { return {}; }
    Text maskedInput(const Text &, const Text &, const Text &) override { return {}; }
    void beep() override {}

    int shown = 0; // message boxes shown
};

/// A clock that always tells the same time.
class StillClock : public Clock {
public:
    LocalDateTime now() const override { return {2004, 10, 24, 9, 8, 7}; }
};

/// Splits `data` at its first `separator`: the part before it into `head`,
/// the rest into `tail`. Without a separator all of `data` is the head.
void splitAt(std::string_view data, char separator, std::string_view &head, std::string_view &tail);

} // namespace velmora::fuzz
