/*
 * Shared helpers of the fuzz targets: a process-wide scratch folder made on first use, direct file
 * reading and writing that aborts on failure, a FileSystem that forwards to the real one after
 * path and budget checks, a dialog fake, and a byte-string splitter. Every sandbox path check
 * compares against scratchFolder(), so the folder exists before the first sandboxed call. Refusals
 * inside the sandbox throw errno-based Failures as a real disk would, while helper failures end
 * the process through fail().
 */
#include "support/fuzz_support.h"

#include "base/failure.h"
#include "base/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

namespace velmora::fuzz {
namespace {

namespace fs = std::filesystem;

/// Owns the scratch folder; its destructor runs when libFuzzer ends the
/// process with exit(), after the time or run budget.
class Scratch {
public:
    Scratch() {
        // mkdtemp replaces the six X in place, so after the call the buffer of pattern holds the
        // name of the created folder.
        std::string pattern = (fs::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("cannot create a scratch folder under " + fs::temp_directory_path().string());
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace

void fail(const std::string &what) {
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    // abort skips static destructors, so after a failed check the scratch folder stays on disk.
    std::abort();
}

const std::string &scratchFolder() {
    // A function-local static: built once on first call, with thread-safe initialisation, and
    // destroyed at normal exit.
    static const Scratch scratch;
    return scratch.path();
}

std::string scratchFile(const std::string &name) {
    return scratchFolder() + "/" + name;
}

void emptyScratchFolder() {
    std::error_code ec;
    // The error_code overloads ignore failures; an entry that cannot be removed is simply left.
    for (const fs::directory_entry &entry : fs::directory_iterator(scratchFolder(), ec))
        fs::remove_all(entry.path(), ec);
}

void writeBytes(const std::string &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("cannot write " + path);
}

std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SandboxFileSystem::inside(const std::string &path) {
    const std::string &folder = scratchFolder();
    bool ok = false;
    if (!path.empty() && path.front() == '/') {
        // Example with folder "/tmp/velmora-fuzz-ab12cd": "/tmp/velmora-fuzz-ab12cd/x" passes;
        // "/tmp/velmora-fuzz-ab12cdx/y" fails the '/' test; ".../ab12cd/d/x" fails the search for
        // a second '/'; the size test rejects the folder itself and the folder with a trailing
        // '/'.
        ok = path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
             path[folder.size()] == '/' && path.find('/', folder.size() + 1) == path.npos;
    } else {
        std::error_code ec;
        // A relative name passes only as a bare name while the working folder is the scratch
        // folder; if current_path fails it returns an empty path, and the comparison fails.
        ok = path.find('/') == path.npos && fs::current_path(ec).string() == folder;
    }
    return ok;
}

void SandboxFileSystem::allow(const std::string &path) {
    if (!inside(path))
        throw failureFromErrno(EACCES);
}

FileSystem::Handle SandboxFileSystem::open(const std::string &path, OpenMode mode) {
    allow(path);
    // Post-decrement: with opens_ 2, two opens for writing pass (seeing 2, then 1) and the third
    // sees 0 and fails. Reads never spend the budget, and the count is spent before the real open,
    // so an open that then fails still counts.
    if (mode != OpenMode::Read && opens_-- <= 0)
        throw failureFromErrno(ENOSPC);
    // A new file in place of the old one reads the same, and spares ext4's
    // flush of a file emptied by truncation.
    if (mode == OpenMode::Truncate)
        ::unlink(path.c_str());
    return platform::realFileSystem().open(path, mode);
}

size_t SandboxFileSystem::readAt(Handle handle, int64_t offset, char *buffer, size_t count) {
    return platform::realFileSystem().readAt(handle, offset, buffer, count);
}

void SandboxFileSystem::write(Handle handle, std::string_view data) {
    // An overdrawing write is refused whole, so nothing is written partly; with bytes_ at
    // INT64_MAX, as after clearBudget, no size is refused.
    if (static_cast<int64_t>(data.size()) > bytes_)
        throw failureFromErrno(ENOSPC);
    bytes_ -= static_cast<int64_t>(data.size());
    platform::realFileSystem().write(handle, data);
}

int64_t SandboxFileSystem::size(Handle handle) {
    return platform::realFileSystem().size(handle);
}

void SandboxFileSystem::truncate(Handle handle, int64_t size) {
    platform::realFileSystem().truncate(handle, size);
}

void SandboxFileSystem::close(Handle handle) {
    platform::realFileSystem().close(handle);
}

void SandboxFileSystem::rename(const std::string &from, const std::string &to) {
    allow(from);
    allow(to);
    // Likewise for ext4's flush of a file renamed over another.
    if (platform::realFileSystem().exists(from))
        ::unlink(to.c_str());
    // Unlinking `to` only when `from` exists leaves `to` in place when the rename is bound to
    // fail.
    platform::realFileSystem().rename(from, to);
}

void SandboxFileSystem::remove(const std::string &path) {
    allow(path);
    platform::realFileSystem().remove(path);
}

bool SandboxFileSystem::exists(const std::string &path) {
    // As stat() on a folder without search permission: the file is not seen.
    if (!inside(path))
        return false;
    return platform::realFileSystem().exists(path);
}

DialogAnswer NoDialogs::message(const Text &, MessageIcon, MessageButtons buttons, DialogAnswer,
                                const Text &) {
    ++shown;
    // OK alone answers Ok, OkCancel answers Cancel, and both Yes/No sets answer No; the return
    // after the switch covers a value outside these.
    switch (buttons) {
    case MessageButtons::Ok:
        return DialogAnswer::Ok;
    case MessageButtons::OkCancel:
        return DialogAnswer::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return DialogAnswer::No;
    }
    return DialogAnswer::Ok;
}

void splitAt(std::string_view data, char separator, std::string_view &head,
             std::string_view &tail) {
    // data is taken by value, so a caller may pass the same view as tail. Example: "a\0b\0c" gives
    // head "a" and tail "b\0c"; with no separator, at is npos, so the head takes everything and
    // the tail is empty.
    const size_t at = data.find(separator);
    head = data.substr(0, at);
    tail = at == std::string_view::npos ? std::string_view() : data.substr(at + 1);
}

} // namespace velmora::fuzz
