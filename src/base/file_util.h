// File helpers built on the FileSystem seam: reading bytes at a position,
// appending, and the crash-safe replacement of a whole file. Every Failure
// they throw names the file it concerns (Failure::path).
#pragma once

#include "base/errors.h"
#include "base/file_system.h"
#include "base/text.h"

#include <cstdint>
#include <string>

namespace velmora {

/// A file opened for reading for the length of one command.
class InputFile {
public:
    /// Opens `path`; throws Failure when it cannot.
    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    /// The size of the file when it was opened.
    int64_t size() const { return size_; }

    /// The `length` bytes at `offset`. Throws Failure(62, "Input past end of
    /// file") when the range does not lie inside the file, so nothing outside
    /// the file is ever read.
    Text readAt(int64_t offset, int64_t length);

    /// Reads the `length` bytes at `offset` into `buffer`, which must hold
    /// them, with the checks of readAt; for loops that reuse one buffer.
    void readInto(int64_t offset, int64_t length, char *buffer);

    /// Whether the `length` bytes at `offset` lie inside the file.
    bool holds(int64_t offset, int64_t length) const;

private:
    std::string path_;
    FileSystem::Handle handle_;
    int64_t size_;
};

/// A file opened for writing; close() reports a failed close, the destructor
/// closes silently (after a failure elsewhere).
class OutputFile {
public:
    OutputFile(const std::string &path, FileSystem::OpenMode mode);
    ~OutputFile();
    OutputFile(OutputFile &&other) noexcept;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    OutputFile &operator=(OutputFile &&) = delete;

    void write(std::string_view data);
    /// Starts writing to disk what was written since the last call, once
    /// that is kWritebackStep bytes or more: called after each piece of a
    /// large file (opened with Truncate) that is synced at its end, it lets
    /// the disk work while the rest is written, so that sync() finds little
    /// left to wait for.
    void startWriteback();
    void sync();
    /// Cuts the file to `size` bytes.
    void truncate(int64_t size);
    void close();

    static constexpr int64_t kWritebackStep = int64_t{8} << 20;

private:
    std::string path_;
    FileSystem::Handle handle_;
    bool open_ = true;
    int64_t written_ = 0;
    int64_t writtenBack_ = 0;
};

/// A new file written in pieces of about a megabyte, so that many small
/// writes cost few system calls. close() writes what is buffered; discard()
/// drops it and removes the file.
class BufferedOutputFile {
public:
    static constexpr size_t kChunk = size_t{1} << 20;

    explicit BufferedOutputFile(const std::string &path);

    void write(std::string_view data);
    /// Writes `data` at once, after what is buffered.
    void writeDirect(std::string_view data);
    void close();
    void discard();

private:
    void flush();

    std::string path_;
    OutputFile file_;
    Text buffer_;
};

/// The whole contents of `path`; throws Failure.
Text readWholeFile(const std::string &path);

/// Appends `data` to `path` (created if missing) and makes it durable;
/// returns the file's size before the append, where `data` now begins. When
/// a step fails part-way (a full disk), the file is cut back to that size
/// and synced before the failure is thrown, so no torn piece stays behind.
/// The caller keeps other writers out while it runs (the collection lock):
/// the size it starts from must stay the end of the file.
int64_t appendToFile(const std::string &path, std::string_view data);

/// Cuts `path` back to `size` bytes and makes that durable.
void truncateFile(const std::string &path, int64_t size);

/// Removes `path` (a symlink itself, never what it points to); does nothing
/// when there is nothing at that name.
void removeIfPresent(const std::string &path);

/// Opens a temporary file at `path` for writing: whatever stale file or
/// symlink sits at that name is removed first, and the file is then created
/// exclusively, so that a symlink planted there never redirects the write.
OutputFile createTemporaryFile(const std::string &path);

/// Replaces `path` by `data` so that a crash leaves either the old or the new
/// contents: writes `path` + kReplaceSuffix (see createTemporaryFile), fsyncs
/// it, renames it over `path` and fsyncs the folder. On failure the
/// temporary file is removed and the old file is untouched.
void replaceFileSafely(const std::string &path, std::string_view data);
inline constexpr const char *kReplaceSuffix = ".new~";

/// Creates `path` empty unless it exists.
void createFileIfMissing(const std::string &path);

bool fileExists(const std::string &path);
int64_t fileSizeOf(const std::string &path);

/// The folder part of `path` without the last separator ("/" for a file in
/// the root folder), empty when `path` names no folder.
std::string folderOf(const std::string &path);

/// `folder` and `name` joined with one separator.
std::string joinPath(const std::string &folder, const std::string &name);

} // namespace velmora
