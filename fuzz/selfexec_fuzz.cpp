// selfexec_fuzz: the bytes as a self-executing notes file.
//
// Input: one flag byte, then the file's bytes. When bit 0 of the flag is
// set, the file starts with a stub of 9216 bytes (the size the older layout
// assumes) in front of them, so that both layouts are reached with small
// inputs. The file is read with and without the older layout allowed, and
// each result is compared with a plain reading of the layout done here: the
// same notes, the failure at the same record with the same number, the
// trailer recognised alike. The notes read then go two ways and must come
// back unchanged:
// - writeCollectionPair and the pair loaded again, entry by entry in file
//   order (a title's CR and LF bytes, which would end its index line, come
//   back as blanks, and the titles so changed are counted);
// - writeSelfExecutable behind a small stub and read again, bodies above
//   32000 bytes cut (and reported) as the writer does.
#include "base/failure.h"
#include "base/file_util.h"
#include "store/note_store.h"
#include "store/self_exec.h"
#include "support/fuzz_support.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace velmora;
using velmora::fuzz::check;

namespace {

constexpr size_t kOldStubSize = 9216;

struct Plain {
    Text magic;
    bool hasTrailer = false;
    std::vector<NoteRecord> notes;
    std::optional<int> failure;
};

int int16At(std::string_view s, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                                                      static_cast<unsigned char>(s[at + 1]) << 8));
}

int64_t int32At(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (size_t k = 4; k-- > 0;)
        v = v << 8 | static_cast<unsigned char>(s[at + k]);
    return static_cast<int32_t>(v);
}

/// The file read by the layout, step by step.
Plain readPlainly(std::string_view file, bool allowOldLayout) {
    Plain out;
    const size_t size = file.size();
    const size_t magicAt = size >= 8 ? size - 8 : 0;
    out.magic = Text(file.substr(magicAt, std::min<size_t>(4, size - magicAt)));
    out.hasTrailer = size >= 8 && out.magic == "qoex";
    size_t pos = 0, end = 0;
    if (out.hasTrailer) {
        const int64_t length = int32At(file, size - 4);
        if (length < 0 || length > static_cast<int64_t>(size - 8)) {
            out.failure = 63;
            return out;
        }
        end = size - 8;
        pos = end - static_cast<size_t>(length);
    } else if (allowOldLayout && size > kOldStubSize) {
        pos = kOldStubSize;
        end = size;
    }
    // One field: a length, then that many bytes.
    auto field = [&](Text &into) {
        if (end - pos < 2) {
            out.failure = 62;
            return false;
        }
        const int length = int16At(file, pos);
        pos += 2;
        if (length < 0) {
            out.failure = 59;
            return false;
        }
        if (end - pos < static_cast<size_t>(length)) {
            out.failure = 62;
            return false;
        }
        into = Text(file.substr(pos, static_cast<size_t>(length)));
        pos += static_cast<size_t>(length);
        return true;
    };
    while (pos < end) {
        NoteRecord note;
        if (!field(note.title) || !field(note.body))
            break;
        out.notes.push_back(std::move(note));
    }
    return out;
}

void compare(const SelfExecContents &read, const Plain &plain, size_t fileSize, const char *how) {
    const std::string where = std::string(" (") + how + ")";
    check(read.fileSize == static_cast<int64_t>(fileSize), "file size" + where);
    check(read.magic == plain.magic, "magic bytes" + where);
    check(read.hasTrailer == plain.hasTrailer, "trailer recognised differently" + where);
    check(read.notes == plain.notes, "notes differ from the layout" + where);
    check(read.failure.has_value() == plain.failure.has_value(),
          read.failure ? "unexpected failure " + read.failure->message() + where
                       : "a bad record went unnoticed" + where);
    if (read.failure)
        check(read.failure->number == *plain.failure, "failure " + read.failure->message() +
                                                          " where the layout gives " +
                                                          std::to_string(*plain.failure) + where);
}

void checkCollectionPair(const std::vector<NoteRecord> &notes) {
    const std::string base = fuzz::scratchFile("P");
    const int changed = writeCollectionPair(base, notes);
    NoteStore store(base);
    store.LoadIndex();
    const NoteIndex &index = store.index();
    check(index.entryCount() == static_cast<int>(notes.size()), "pair holds another note count");
    InputFile body(store.txbPath());
    int blanked = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        const IndexEntry &entry = index.entry(static_cast<int>(i) + 1);
        Text title = notes[i].title;
        if (title.find_first_of("\r\n") != Text::npos) {
            for (char &c : title)
                c = c == '\r' || c == '\n' ? ' ' : c;
            ++blanked;
        }
        check(entry.title == title, "pair changed a title other than its line breaks");
        check(body.readAt(entry.offset, entry.length) == notes[i].body, "pair changed a body");
    }
    check(changed == blanked, "titles changed counted wrongly");
    check(body.size() == index.usedBytes(), "pair has unused bytes");
}

void checkSelfExecutable(const std::vector<NoteRecord> &notes) {
    const std::string stub = fuzz::scratchFile("stub");
    const std::string out = fuzz::scratchFile("out");
    fuzz::writeBytes(stub, "#!/bin/sh\nexit 0\n");
    std::vector<NoteRecord> expected = notes;
    size_t cuts = 0;
    for (NoteRecord &note : expected) {
        if (note.body.size() > static_cast<size_t>(kMaxRecordBody)) {
            note.body.resize(static_cast<size_t>(kMaxRecordBody));
            ++cuts;
        }
    }
    size_t reported = 0;
    writeSelfExecutable(stub, out, notes, [&](const Text &, RecordCut cut) {
        check(cut == RecordCut::Body, "a title read from a record was cut");
        ++reported;
    });
    check(reported == cuts, "cut bodies reported differently");
    const SelfExecContents again = readSelfExecutable(out, false);
    check(!again.failure, "written file does not read back: " +
                              (again.failure ? again.failure->message() : std::string()));
    check(again.hasTrailer && again.notes == expected, "written file reads back other notes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static fuzz::SandboxFileSystem sandbox;
    static ScopedFileSystem useSandbox(sandbox);
    if (size == 0)
        return 0;

    std::string file;
    if (data[0] & 1)
        file.assign(kOldStubSize, 'S');
    file.append(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string path = fuzz::scratchFile("notes.exe");
    fuzz::writeBytes(path, file);

    const SelfExecContents current = readSelfExecutable(path, false);
    compare(current, readPlainly(file, false), file.size(), "current layout only");
    const SelfExecContents either = readSelfExecutable(path, true);
    compare(either, readPlainly(file, true), file.size(), "older layout allowed");

    if (!either.notes.empty())
        checkCollectionPair(either.notes);
    checkSelfExecutable(either.notes);
    fuzz::emptyScratchFolder();
    return 0;
}
