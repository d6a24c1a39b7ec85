// store_worker: one change of a collection through NoteStore, as one short
// process, for the concurrency test to start many of at once and to kill at
// any moment. The note to change is named by its title, which the test keeps
// unique. Exit 0 means the change was made and acknowledged; 1 a Failure
// (its message on standard error); 2 wrong arguments; 3 no note has the
// title.
//
//   store_worker add BASE TITLE BODYFILE     saveAsNew
//   store_worker save BASE TITLE BODYFILE    saveInPlace of the note TITLE
//   store_worker rename BASE TITLE NEWTITLE
//   store_worker remove BASE TITLE
//   store_worker pack BASE
#include "base/failure.h"
#include "base/file_util.h"
#include "store/note_store.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using velmora::NoteStore;
using velmora::Text;

constexpr int kNoSuchNote = 3;

int positionOf(const NoteStore &store, const Text &title) {
    for (int pos = 0; pos < store.index().count(); ++pos) {
        if (store.index().titleAt(pos) == title)
            return pos;
    }
    return -1;
}

/// The number of arguments each command takes, its name included.
size_t argumentsOf(const std::string &command) {
    if (command == "pack")
        return 2;
    if (command == "remove")
        return 3;
    if (command == "add" || command == "save" || command == "rename")
        return 4;
    return 0;
}

int run(const std::vector<std::string> &args) {
    const std::string &command = args[0];
    NoteStore store(args[1]);
    store.open();
    if (command == "pack") {
        store.Pack();
        return 0;
    }
    if (command == "add") {
        store.saveAsNew(velmora::readWholeFile(args[3]), args[2]);
        return 0;
    }
    const int pos = positionOf(store, args[2]);
    if (pos < 0) {
        std::fprintf(stderr, "store_worker: no note titled %s\n", args[2].c_str());
        return kNoSuchNote;
    }
    if (command == "save")
        store.saveInPlace(pos, velmora::readWholeFile(args[3]));
    else if (command == "rename")
        store.rename(pos, args[3]);
    else
        store.remove(pos);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args.size() != argumentsOf(args[0])) {
        std::fputs("usage: store_worker add|save|rename|remove|pack BASE ...\n", stderr);
        return 2;
    }
    try {
        return run(args);
    } catch (const velmora::Failure &f) {
        std::fprintf(stderr, "store_worker: %s\n%s\n", f.message().c_str(), f.path.c_str());
        return 1;
    }
}
