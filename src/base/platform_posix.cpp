#include "base/platform.h"

#include "base/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace velmora::platform {
namespace {

[[noreturn]] void throwErrno() {
    throw failureFromErrno(errno);
}

class PosixFileSystem final : public FileSystem {
public:
    Handle open(const std::string &path, OpenMode mode) override {
        int flags = O_CLOEXEC;
        switch (mode) {
        case OpenMode::Read:
            flags |= O_RDONLY;
            break;
        case OpenMode::Truncate:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case OpenMode::Append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        case OpenMode::Create:
            flags |= O_WRONLY | O_CREAT;
            break;
        case OpenMode::CreateNew:
            // A temporary file beside a collection: whatever sits at its
            // name (a planted symlink above all) makes the open fail rather
            // than redirect the write.
            flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
            break;
        }
        int fd;
        do {
            fd = ::open(path.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throwErrno();
        if (mode == OpenMode::Read) {
            // Opening a folder for reading succeeds on Linux; refuse it here so
            // that a folder given as a collection name fails at once.
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                ::close(fd);
                throw failureFromErrno(EISDIR);
            }
        }
        return fd;
    }

    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        ssize_t n;
        do {
            n = ::pread(handle, buffer, count, static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            throwErrno();
        return static_cast<size_t>(n);
    }

    void write(Handle handle, std::string_view data) override {
        while (!data.empty()) {
            ssize_t n = ::write(handle, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno();
            }
            data.remove_prefix(static_cast<size_t>(n));
        }
    }

    void sync(Handle handle) override {
        if (::fsync(handle) != 0)
            throwErrno();
    }

    void startWriteback(Handle handle, int64_t offset, int64_t length) override {
#ifdef __linux__
        // Failure only means the data is written later, at the sync.
        ::sync_file_range(handle, static_cast<off_t>(offset), static_cast<off_t>(length),
                          SYNC_FILE_RANGE_WRITE);
#else
        (void)handle;
        (void)offset;
        (void)length;
#endif
    }

    int64_t size(Handle handle) override {
        struct stat st;
        if (::fstat(handle, &st) != 0)
            throwErrno();
        return static_cast<int64_t>(st.st_size);
    }

    void truncate(Handle handle, int64_t size) override {
        int rc;
        do {
            rc = ::ftruncate(handle, static_cast<off_t>(size));
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            throwErrno();
    }

    void close(Handle handle) override {
        if (::close(handle) != 0 && errno != EINTR)
            throwErrno();
    }

    void rename(const std::string &from, const std::string &to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            throwErrno();
    }

    void remove(const std::string &path) override {
        if (::unlink(path.c_str()) != 0)
            throwErrno();
    }

    bool exists(const std::string &path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    void syncFolderOf(const std::string &path) override {
        size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        if (folder.empty())
            folder = "/";
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throwErrno();
        int rc = ::fsync(fd);
        int err = errno;
        ::close(fd);
        // Some file systems cannot sync a folder; the rename is then as
        // durable as they make it, which is not an error of ours.
        if (rc != 0 && err != EINVAL && err != ENOTSUP)
            throw failureFromErrno(err);
    }
};

} // namespace

FileSystem &realFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

LocalDateTime localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string currentFolder() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr)
        throwErrno();
    return buf;
}

std::string programFolder() {
    // Linux names the running executable in /proc; the link is read whole
    // however long the path, since readlink does not say when it cut one.
    std::string target(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
        if (n < 0)
            throwErrno();
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            break;
        }
        target.resize(target.size() * 2);
    }
    const size_t slash = target.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

void copyPermissions(const std::string &from, const std::string &to) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0)
        throwErrno();
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0)
        throwErrno();
}

std::optional<FileStamp> fileStamp(const std::string &path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<uint64_t>(st.st_ino)};
}

bool inputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool errorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::optional<std::string> readSecretLine(const std::string &prompt) {
    // The terminal itself, so that a prompt shows even when standard input
    // and output are redirected.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = ::fileno(tty);
    struct termios saved;
    const bool canHide = ::tcgetattr(fd, &saved) == 0;
    if (canHide) {
        struct termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &hidden);
    }
    std::fputs(prompt.c_str(), tty);
    std::fflush(tty);
    std::string line;
    for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';)
        line += static_cast<char>(c);
    if (canHide)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    std::fputs("\n", tty);
    std::fclose(tty);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock &&other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor drops the flock
    fd_ = -1;
}

std::optional<FileLock> FileLock::acquire(const std::string &path, Kind kind,
                                          std::chrono::milliseconds patience) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM || errno == ENOSPC ||
                   errno == EDQUOT)) {
        // A lock file made by another user, or a folder we may not write:
        // flock works on a descriptor opened for reading as well. Where it
        // cannot be made at all (read-only media, or a disk too full for a
        // new file), no program holds it, and the collection is read
        // without it rather than not at all.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && (errno == ENOENT || errno == EACCES || errno == EROFS))
            return FileLock();
    }
    if (fd < 0)
        throwErrno();
    FileLock lock(fd);
    const int op = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        if (::flock(fd, op) == 0)
            return lock;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throwErrno();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return std::nullopt;
        // Short pauses at first (most changes take milliseconds), longer
        // ones while a long pack holds the lock.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void changeFolder(const std::string &folder) {
    if (::chdir(folder.c_str()) != 0)
        throwErrno();
}

bool sameFile(const std::string &a, const std::string &b) {
    struct stat sa;
    struct stat sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace velmora::platform
