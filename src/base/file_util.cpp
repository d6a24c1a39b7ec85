#include "base/file_util.h"

#include "base/failure.h"
#include "base/platform.h"

namespace velmora {

InputFile::InputFile(const std::string &path)
    : path_(path), handle_(namingFile(
                       path, [&] { return fileSystem().open(path, FileSystem::OpenMode::Read); })) {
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

Text InputFile::readAt(int64_t offset, int64_t length) {
    return namingFile(path_, [&] {
        if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset)
            throw Failure(kReadPastEndError, kReadPastEndText);
        Text out(static_cast<size_t>(length), '\0');
        size_t done = 0;
        while (done < out.size()) {
            size_t n = fileSystem().readAt(handle_, offset + static_cast<int64_t>(done),
                                           out.data() + done, out.size() - done);
            if (n == 0) // the file shrank since it was opened
                throw Failure(kReadPastEndError, kReadPastEndText);
            done += n;
        }
        return out;
    });
}

OutputFile::OutputFile(const std::string &path, FileSystem::OpenMode mode)
    : path_(path), handle_(namingFile(path, [&] { return fileSystem().open(path, mode); })) {}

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
}

void OutputFile::sync() {
    namingFile(path_, [&] { fileSystem().sync(handle_); });
}

void OutputFile::close() {
    open_ = false;
    namingFile(path_, [&] { fileSystem().close(handle_); });
}

Text readWholeFile(const std::string &path) {
    InputFile in(path);
    return in.readAt(0, in.size());
}

void appendToFile(const std::string &path, std::string_view data) {
    OutputFile out(path, FileSystem::OpenMode::Append);
    out.write(data);
    out.sync();
    out.close();
}

void replaceFileSafely(const std::string &path, std::string_view data) {
    const std::string temp = path + kReplaceSuffix;
    try {
        OutputFile out(temp, FileSystem::OpenMode::Truncate);
        out.write(data);
        out.sync();
        out.close();
        namingFile(path, [&] { fileSystem().rename(temp, path); });
    } catch (Failure &f) {
        try {
            if (fileSystem().exists(temp))
                fileSystem().remove(temp);
        } catch (const Failure &) {
            // The leftover is harmless: the next replace truncates it.
        }
        // The user knows the file being replaced, not its temporary twin.
        f.path = path;
        throw;
    }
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
        if (platform::isSeparator(path[i - 1]))
            return i == 1 ? path.substr(0, 1) : path.substr(0, i - 1);
    }
    return {};
}

std::string joinPath(const std::string &folder, const std::string &name) {
    if (folder.empty() || platform::isSeparator(folder.back()))
        return folder + name;
    return folder + platform::kSeparator + name;
}

} // namespace velmora
