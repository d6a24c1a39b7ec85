/*
 * Wraps the FileSystem seam in read and write helpers whose Failures name their file through
 * namingFile. InputFile records the size at open and checks every range against it before reading.
 * OutputFile counts bytes written to pace writeback hints, and its destructor skips the close when
 * the file is already closed or moved from. BufferedOutputFile gathers small writes into one
 * OutputFile. appendToFile and replaceFileSafely undo partial work on failure.
 */
#include "base/file_util.h"

#include "base/failure.h"
#include "base/platform.h"

#include <cerrno>

namespace velmora {

InputFile::InputFile(const std::string &path)
    : path_(path), handle_(namingFile(
                       path, [&] { return fileSystem().open(path, FileSystem::OpenMode::Read); })) {
    // The handle is open but the object is not yet constructed, so its destructor will not run; a
    // failed size() must close the handle here.
    try {
        size_ = namingFile(path, [&] { return fileSystem().size(handle_); });
    } catch (...) {
        fileSystem().close(handle_);
        throw;
    }
}

InputFile::~InputFile() {
    try {
        fileSystem().close(handle_);
    } catch (const Failure &) {
        // A failed close of a file only read loses nothing.
    }
}

// Compares length with size_ - offset instead of adding offset + length, so a huge length cannot
// overflow: size 100, offset 90, length 20 gives 20 > 10, refused.
bool InputFile::holds(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
}

Text InputFile::readAt(int64_t offset, int64_t length) {
    Text out;
    // Sized only for a range inside the file: readInto refuses any other
    // before it touches the buffer, and a wild length allocates nothing.
    if (holds(offset, length))
        out.resize(static_cast<size_t>(length));
    readInto(offset, length, out.data());
    return out;
}

void InputFile::readInto(int64_t offset, int64_t length, char *buffer) {
    namingFile(path_, [&] {
        if (!holds(offset, length))
            throw Failure(kReadPastEndError);
        const auto count = static_cast<size_t>(length);
        size_t done = 0;
        // readAt may return fewer bytes than asked, so the loop continues from where it stopped.
        while (done < count) {
            size_t n = fileSystem().readAt(handle_, offset + static_cast<int64_t>(done),
                                           buffer + done, count - done);
            if (n == 0) // the file shrank since it was opened
                throw Failure(kReadPastEndError);
            done += n;
        }
    });
}

OutputFile::OutputFile(const std::string &path, FileSystem::OpenMode mode)
    : path_(path), handle_(namingFile(path, [&] { return fileSystem().open(path, mode); })) {}

OutputFile::OutputFile(OutputFile &&other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_), open_(other.open_),
      written_(other.written_), writtenBack_(other.writtenBack_) {
    // The moved-from object must not close the handle it no longer owns.
    other.open_ = false;
}

OutputFile::~OutputFile() {
    if (!open_)
        return;
    try {
        fileSystem().close(handle_);
    } catch (const Failure &) {
        // Reached only while another failure is being reported.
    }
}

void OutputFile::write(std::string_view data) {
    namingFile(path_, [&] { fileSystem().write(handle_, data); });
    written_ += static_cast<int64_t>(data.size());
}

void OutputFile::startWriteback() {
    // With writtenBack_ 0 and written_ 9 MiB, the hint covers offsets 0 to 9 MiB and writtenBack_
    // becomes 9 MiB; at 5 MiB nothing happens.
    if (written_ - writtenBack_ < kWritebackStep)
        return;
    fileSystem().startWriteback(handle_, writtenBack_, written_ - writtenBack_);
    writtenBack_ = written_;
}

void OutputFile::sync() {
    namingFile(path_, [&] { fileSystem().sync(handle_); });
}

void OutputFile::truncate(int64_t size) {
    namingFile(path_, [&] { fileSystem().truncate(handle_, size); });
}

void OutputFile::close() {
    // Cleared before closing, so the destructor does not close the handle again after a failed
    // close.
    open_ = false;
    namingFile(path_, [&] { fileSystem().close(handle_); });
}

BufferedOutputFile::BufferedOutputFile(const std::string &path)
    : path_(path), file_(path, FileSystem::OpenMode::Truncate) {
    // Room for a buffer just under kChunk plus one write of up to kChunk before the flush.
    buffer_.reserve(kChunk * 2);
}

void BufferedOutputFile::write(std::string_view data) {
    buffer_ += data;
    if (buffer_.size() >= kChunk)
        flush();
}

void BufferedOutputFile::writeDirect(std::string_view data) {
    // Flushing first keeps the buffered bytes ahead of `data` in the file.
    flush();
    file_.write(data);
}

void BufferedOutputFile::close() {
    flush();
    file_.close();
}

void BufferedOutputFile::discard() {
    file_.close();
    namingFile(path_, [&] { fileSystem().remove(path_); });
}

void BufferedOutputFile::flush() {
    if (buffer_.empty())
        return;
    file_.write(buffer_);
    buffer_.clear();
}

Text readWholeFile(const std::string &path) {
    InputFile in(path);
    return in.readAt(0, in.size());
}

int64_t appendToFile(const std::string &path, std::string_view data) {
    FileSystem &fs = fileSystem();
    const FileSystem::Handle handle =
        namingFile(path, [&] { return fs.open(path, FileSystem::OpenMode::Append); });
    // -1 means the size was never read, so the cleanup below has nothing to cut back.
    int64_t oldSize = -1;
    try {
        namingFile(path, [&] {
            // The size before the write is where `data` begins: appending 50 bytes to a 1000-byte
            // file returns 1000.
            oldSize = fs.size(handle);
            fs.write(handle, data);
            fs.sync(handle);
        });
    } catch (const Failure &) {
        if (oldSize >= 0) {
            try {
                fs.truncate(handle, oldSize);
                fs.sync(handle);
            } catch (const Failure &) {
                // The first failure is the one to report; a torn end that
                // stays is one no index line points at.
            }
        }
        try {
            fs.close(handle);
        } catch (const Failure &) {
        }
        throw;
    }
    try {
        namingFile(path, [&] { fs.close(handle); });
    } catch (const Failure &) {
        // Reported as a failed append, so it must not have appended.
        try {
            // The handle is already gone, so the cut reopens the path.
            truncateFile(path, oldSize);
        } catch (const Failure &) {
        }
        throw;
    }
    return oldSize;
}

void truncateFile(const std::string &path, int64_t size) {
    // Create keeps the contents, so the truncate cuts the file instead of emptying it.
    OutputFile out(path, FileSystem::OpenMode::Create);
    out.truncate(size);
    out.sync();
    out.close();
}

void removeIfPresent(const std::string &path) {
    namingFile(path, [&] {
        try {
            fileSystem().remove(path);
        } catch (const Failure &f) {
            // ENOENT only means nothing is at that name; any other error propagates.
            if (f.number != ENOENT)
                throw;
        }
    });
}

OutputFile createTemporaryFile(const std::string &path) {
    removeIfPresent(path);
    return OutputFile(path, FileSystem::OpenMode::CreateNew);
}

void replaceFileSafely(const std::string &path, std::string_view data) {
    const std::string temp = path + kReplaceSuffix;
    try {
        OutputFile out = createTemporaryFile(temp);
        out.write(data);
        out.sync();
        out.close();
        // The rename replaces the target atomically, so until here the original file is untouched.
        namingFile(path, [&] { fileSystem().rename(temp, path); });
    } catch (Failure &f) {
        try {
            removeIfPresent(temp);
        } catch (const Failure &) {
            // The leftover is harmless: the next replace removes it first.
        }
        // The user knows the file being replaced, not its temporary twin.
        f.path = path;
        throw;
    }
    // Outside the try: the rename is done, so no temporary file is left to remove if this sync
    // fails.
    namingFile(path, [&] { fileSystem().syncFolderOf(path); });
}

void createFileIfMissing(const std::string &path) {
    if (fileSystem().exists(path))
        return;
    OutputFile out(path, FileSystem::OpenMode::Create);
    out.close();
}

bool fileExists(const std::string &path) {
    return fileSystem().exists(path);
}

int64_t fileSizeOf(const std::string &path) {
    return InputFile(path).size();
}

std::string folderOf(const std::string &path) {
    for (size_t i = path.size(); i > 0; --i) {
        // "/a/b" gives "/a", "/b" gives "/", and "b" gives an empty folder.
        if (platform::isSeparator(path[i - 1]))
            return i == 1 ? path.substr(0, 1) : path.substr(0, i - 1);
    }
    return {};
}

std::string joinPath(const std::string &folder, const std::string &name) {
    // ("", "x") gives "x", ("/", "x") gives "/x", and ("a", "x") gives "a/x".
    if (folder.empty() || platform::isSeparator(folder.back()))
        return folder + name;
    return folder + platform::kSeparator + name;
}

} // namespace velmora
