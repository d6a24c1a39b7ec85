// Temporary folders for tests, removed with everything in them at the end.
#pragma once

#include <string>

namespace velmora::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return path_; }
    /// `name` inside the folder.
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Makes `folder` the current working folder until the object dies.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string &folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;

private:
    std::string previous_;
};

/// Writes `contents` to `path`, replacing it.
void writeFile(const std::string &path, const std::string &contents);
/// The contents of `path`; fails the test and returns "" when it cannot.
std::string readFile(const std::string &path);

} // namespace velmora::test
