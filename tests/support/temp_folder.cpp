/*
 * Gives each test its own folder under the system temporary directory, removed with its contents
 * when the object goes. It also provides a guard that restores the working directory, and binary
 * whole-file write and read helpers that report trouble as test failures.
 */
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>

namespace velmora::test {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern becomes
    // the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder";
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The owner's rights are added back on the folder first so remove_all can work after a test
    // took them away; the error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string &folder)
    : previous_(std::filesystem::current_path().string()) {
    // previous_ is captured in the initialiser list before this change.
    std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    std::error_code ec;
    // The error_code form keeps a destructor from throwing when the previous folder is gone.
    std::filesystem::current_path(previous_, ec);
}

void writeFile(const std::string &path, const std::string &contents) {
    // Binary mode writes the bytes with no line-end translation; trunc drops any older contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace velmora::test
