/*
 * Routes fileSystem() to a test-installed FileSystem or the real one; ScopedFileSystem saves the
 * previous pointer and restores it, so installs nest.
 */
#include "base/file_system.h"

#include "base/platform.h"

namespace velmora {
namespace {

FileSystem *installed = nullptr;

} // namespace

FileSystem &fileSystem() {
    return installed ? *installed : platform::realFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem &fs) : previous_(installed) {
    installed = &fs;
}

ScopedFileSystem::~ScopedFileSystem() {
    installed = previous_;
}

} // namespace velmora
