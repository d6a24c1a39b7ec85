// Fault injection across every operation that writes a file: each file step
// that an operation makes is failed in turn with a real errno. A change of
// the collection must leave every note whole, as it was or as the change
// leaves it; the generator and the exports must leave the collection as it
// was. Every failure must reach the user with its errno and the file.
#include "base/failure.h"
#include "base/file_util.h"
#include "generator/exports.h"
#include "generator/generator.h"
#include "reliability_support.h"
#include "store/note_store.h"
#include "store/run_log.h"
#include "store/self_exec.h"
#include "support/collection_builder.h"
#include "support/failing_file_system.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using FsOp = FailingFileSystem::Op;

constexpr FsOp kEveryKind[] = {FsOp::Open,   FsOp::Read,      FsOp::Write,  FsOp::Sync,
                               FsOp::Size,   FsOp::Close,     FsOp::Rename, FsOp::Remove,
                               FsOp::Exists, FsOp::SyncFolder};

// The kinds of step that are also failed counted on their own.
constexpr FsOp kKindsCountedAlone[] = {FsOp::Open, FsOp::Write, FsOp::Sync, FsOp::Rename,
                                       FsOp::Remove};

const char *kindName(FsOp op) {
    static const char *const names[] = {"open",   "read",     "write",      "sync",
                                        "size",   "truncate", "close",      "rename",
                                        "remove", "exists",   "syncFolder", "any"};
    return names[static_cast<size_t>(op)];
}

/// The errno a real disk gives for a failed step of this kind.
int errnoFor(FsOp kind) {
    switch (kind) {
    case FsOp::Write:
        return ENOSPC;
    case FsOp::Open:
        return EACCES;
    default:
        return EIO;
    }
}

/// The failing file system, also keeping the kind and the file of every
/// step, so that a test knows which file the failed step was about.
class TracingFileSystem : public FailingFileSystem {
public:
    struct Step {
        FsOp kind;
        std::string path;
        std::string otherPath; // the target of a rename
    };
    std::vector<Step> steps;
    std::optional<Step> failedStep;

    Handle open(const std::string &path, OpenMode mode) override {
        return traced({FsOp::Open, path, {}}, [&] {
            const Handle h = FailingFileSystem::open(path, mode);
            paths_[h] = path;
            return h;
        });
    }
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        return traced({FsOp::Read, paths_[handle], {}},
                      [&] { return FailingFileSystem::readAt(handle, offset, buffer, count); });
    }
    void write(Handle handle, std::string_view data) override {
        traced({FsOp::Write, paths_[handle], {}}, [&] { FailingFileSystem::write(handle, data); });
    }
    void sync(Handle handle) override {
        traced({FsOp::Sync, paths_[handle], {}}, [&] { FailingFileSystem::sync(handle); });
    }
    int64_t size(Handle handle) override {
        return traced({FsOp::Size, paths_[handle], {}},
                      [&] { return FailingFileSystem::size(handle); });
    }
    void close(Handle handle) override {
        traced({FsOp::Close, paths_[handle], {}}, [&] { FailingFileSystem::close(handle); });
    }
    void rename(const std::string &from, const std::string &to) override {
        traced({FsOp::Rename, from, to}, [&] { FailingFileSystem::rename(from, to); });
    }
    void remove(const std::string &path) override {
        traced({FsOp::Remove, path, {}}, [&] { FailingFileSystem::remove(path); });
    }
    bool exists(const std::string &path) override {
        return traced({FsOp::Exists, path, {}}, [&] { return FailingFileSystem::exists(path); });
    }
    void syncFolderOf(const std::string &path) override {
        traced({FsOp::SyncFolder, path, {}}, [&] { FailingFileSystem::syncFolderOf(path); });
    }

private:
    template <class F> auto traced(Step step, F f) -> decltype(f()) {
        steps.push_back(step);
        const bool failedBefore = failed();
        try {
            return f();
        } catch (...) {
            if (!failedBefore && failed())
                failedStep = std::move(step);
            throw;
        }
    }

    std::map<Handle, std::string> paths_;
};

/// Whether `reported` names the file of `step`, or the file that the
/// step's temporary file ("X.new~", "X.pack~") stands for.
bool namesFileOf(const std::string &reported, const TracingFileSystem::Step &step) {
    for (const std::string &p : {step.path, step.otherPath}) {
        if (!p.empty() && (p == reported || p.rfind(reported + ".", 0) == 0))
            return true;
    }
    return false;
}

/// Dialogs that answer every box with its first button and keep the texts.
class RecordingDialogs : public Dialogs {
public:
    std::vector<Text> messages;

    DialogAnswer message(const Text &text, MessageIcon, MessageButtons buttons, DialogAnswer,
                         const Text &) override {
        messages.push_back(text);
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
                   ? DialogAnswer::Yes
                   : DialogAnswer::Ok;
    }
    Text input(const Text &, const Text &, const Text &) override { return {}; }
    Text maskedInput(const Text &, const Text &, const Text &) override { return {}; }
    void beep() override {}
};

// Windows-1250 letters used in the titles and bodies.
#define ZOLW "\xAF\xF3\xB3w"                                  // Żółw
#define LODZ "\xA3\xF3\x64\x9F"                               // Łódź
#define SNIADANIE "\x8Cniadanie"                              // Śniadanie
#define NAGLOWEK "Nag\xB3\xF3wek"                             // Nagłówek
#define TYTUL "Tytu\xB3"                                      // Tytuł
#define ZAZOLC "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1" // Zażółć gęślą jaźń

Text everyByte() {
    Text bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

/// A body larger than the copy buffer of Pack, so that it is read and
/// written in more than one piece.
Text largeBody() {
    Text body(1'200'000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    body[0] = 'K';
    return body;
}

/// The notes written first; the fixture then wears the collection with a
/// save in place, a removal and saves of new notes.
std::vector<Note> firstNotes() {
    return {
        {"Zakupy", "Mleko, chleb, mas\xB3o\r\nJab\xB3ka"},
        {ZOLW, "Zielony \xBF\xF3\xB3w w ogrodzie"},
        {ZOLW, "Drugi \xBF\xF3\xB3w, ten sam tytu\xB3"},
        {SNIADANIE, "Jajecznica\r\nkawa\r\n"},
        {LODZ, "Miasto w \x9Crodku Polski"},
        {"Gda\xF1sk", "Port"},
        {"Krak\xF3w", largeBody()},
        {"bajty", everyByte()},
        {"pusta", ""},
        {"\x8Cliwki", "Fioletowe\rze wsi\n"},
        {"zak\xB3\x61\x64ki", "Zak\xB3\x61\x64ki w ksi\xB9\xBF\x63\x65"},
        {"stara notatka", "do usuni\xEA\x63ia"},
        {NAGLOWEK, "<h1>?\?-" TYTUL "!</h1>"},
        {TYTUL, "Przepisy z ?\?D"},
        {"Przepis", "?\?%1: ?\?%2 (?\?%0)"},
        {"Przepis-01", "Pierogi\r\n\r\nMi\xEAso"},
        {"Przepis-02", "\x8Cledzie\r\n\r\nCebula"},
        {"Strona", "?\?F==strona.html\r\n?\?-" NAGLOWEK "!\r\n?\?=Przepis! Przepis 2\r\n"
                   "koniec ?\?T"},
        {"\xA5gd", ZAZOLC},
    };
}

/// The list position of the first note titled `title`.
int positionOf(const NoteStore &store, const Text &title) {
    for (int pos = 0; pos < store.index().count(); ++pos) {
        if (store.index().titleAt(pos) == title)
            return pos;
    }
    ADD_FAILURE() << "no note titled " << title;
    return 0;
}

/// What an operation is given besides the open collection.
struct Context {
    NoteStore &store;
    RecordingDialogs &dialogs;
    std::string outFolder; // where the exports write
    std::string stub;      // the program a self-executing export starts with
};

/// What an operation may do to the collection.
enum class Effect {
    ChangesNotes, // the notes after it differ from those before
    KeepsNotes,   // new files, the same notes
    LeavesAlone,  // not a byte of the collection changes
};

struct OperationCase {
    const char *name;
    Effect effect;
    std::function<void(Context &)> run;
};

const OperationCase kOperations[] = {
    {"saveAsNew", Effect::ChangesNotes,
     [](Context &c) { c.store.saveAsNew("Nowa: " ZAZOLC "\r\n" + everyByte(), ZOLW); }},
    {"saveInPlace", Effect::ChangesNotes,
     [](Context &c) {
         c.store.saveInPlace(positionOf(c.store, LODZ), "Nowa tre\x9C\xE6\r\nmiasta " LODZ);
     }},
    {"rename", Effect::ChangesNotes,
     [](Context &c) { c.store.rename(positionOf(c.store, "Gda\xF1sk"), ZOLW); }},
    {"remove", Effect::ChangesNotes,
     [](Context &c) { c.store.remove(positionOf(c.store, SNIADANIE)); }},
    {"Pack", Effect::KeepsNotes, [](Context &c) { c.store.Pack(); }},
    {"writeCollectionPair", Effect::ChangesNotes,
     [](Context &c) {
         writeCollectionPair(
             c.store.base(),
             {{ZOLW, "z pliku"}, {"pusta", ""}, {LODZ, "Nowa " LODZ}, {"bajty", everyByte()}});
     }},
    {"Generator::SaveFileAs", Effect::LeavesAlone,
     [](Context &c) {
         const FixedClock clock({2026, 3, 4, 5, 6, 7});
         RunLog log(c.dialogs, clock, "Velmora 5.1.27");
         Generator generator(c.store, c.dialogs, clock, log, false);
         InputFile body(c.store.txbPath());
         const Text note = c.store.GetOneText(body, positionOf(c.store, "Strona"));
         generator.SaveFileAs(note);
     }},
    {"SaveFileTextAll", Effect::LeavesAlone,
     [](Context &c) {
         SaveFileTextAll(c.outFolder + "/wszystkie.txt", c.store, "Notatki", "2026-03-04");
     }},
    {"saveUnicodeAll", Effect::LeavesAlone,
     [](Context &c) {
         saveUnicodeAll(c.outFolder + "/wszystkie16.txt", c.store, "Notatki", "2026-03-04");
     }},
    {"writeSelfExecutable", Effect::LeavesAlone,
     [](Context &c) { writeSelfExecutable(c.stub, c.outFolder + "/notatki", c.store, {}); }},
};

void PrintTo(const OperationCase &operation, std::ostream *os) {
    *os << operation.name;
}

class FaultInjection : public testing::TestWithParam<OperationCase> {
protected:
    void SetUp() override {
        for (const std::string &f : {collectionFolder, workFolder, outFolder})
            std::filesystem::create_directory(f);
        writeFile(stub, "#!/bin/sh\necho stub\n");

        // Unused bytes in the body file: a superseded body, a removed note,
        // and a note saved twice with one title.
        writeCollection(base, firstNotes());
        NoteStore store(base);
        store.open();
        store.saveInPlace(positionOf(store, "Zakupy"), "Mleko\r\nMas\xB3o\r\nJaja");
        store.remove(positionOf(store, "stara notatka"));
        store.saveAsNew("P\xB3\x61szcz i \x9Cpiw\xF3r", "Zakupy");
        pristineInd = readFile(base + ".ind");
        pristineTxb = readFile(base + ".txb");
        before = readCollection(base);
        ASSERT_EQ(before.size(), 19u);
        ASSERT_GT(store.bodyFileSize(), store.index().usedBytes());
    }

    /// Puts the worn collection back and empties the other folders.
    void reset() {
        for (const std::string &f : {collectionFolder, workFolder, outFolder})
            emptyFolder(f);
        writeFile(base + ".ind", pristineInd);
        writeFile(base + ".txb", pristineTxb);
    }

    struct Run {
        std::optional<Failure> failure;
        std::vector<Text> messages;
    };

    /// Runs the operation on the collection, opened beforehand on the real
    /// file system, with `fs` installed for the operation alone.
    Run runWith(TracingFileSystem &fs) {
        Run result;
        NoteStore store(base);
        store.open();
        RecordingDialogs dialogs;
        Context context{store, dialogs, outFolder, stub};
        {
            ScopedCurrentFolder current(workFolder);
            ScopedFileSystem installed(fs);
            try {
                GetParam().run(context);
            } catch (const Failure &f) {
                result.failure = f;
            }
        }
        result.messages = dialogs.messages;
        return result;
    }

    /// Opened afresh, the collection reads back whole as one of `accepted`,
    /// holds nothing but its pair, and passes "velmora-cli check".
    void expectWhole(const std::vector<std::vector<Note>> &accepted) {
        const std::vector<Note> now = readCollection(base);
        bool matches = false;
        for (const std::vector<Note> &notes : accepted)
            matches = matches || now == notes;
        EXPECT_TRUE(matches) << "the collection holds " << now.size()
                             << " notes, neither as before nor as after";
        // Opening finished or undid whatever the operation left half done.
        EXPECT_EQ(filesIn(collectionFolder),
                  (std::vector<std::string>{"Notatki.ind", "Notatki.lock", "Notatki.txb"}));
        expectCheckPasses(base, now.size());
    }

    TempFolder folder;
    const std::string collectionFolder = folder.file("zbior");
    const std::string workFolder = folder.file("praca");
    const std::string outFolder = folder.file("wyjscie");
    const std::string stub = folder.file("stub");
    const std::string base = collectionFolder + "/Notatki";
    std::string pristineInd, pristineTxb;
    std::vector<Note> before;
};

TEST_P(FaultInjection, EveryFailedStepLeavesEveryNoteWholeAndIsReported) {
    const OperationCase &operation = GetParam();

    // A clean run: what the operation leaves, and the steps it makes.
    reset();
    TracingFileSystem clean;
    const Run cleanRun = runWith(clean);
    ASSERT_FALSE(cleanRun.failure) << cleanRun.failure->message();
    ASSERT_TRUE(cleanRun.messages.empty()) << cleanRun.messages.front();
    const std::vector<Note> after = readCollection(base);
    switch (operation.effect) {
    case Effect::ChangesNotes:
        ASSERT_TRUE(after != before) << "the clean run changed no note";
        break;
    case Effect::KeepsNotes:
        ASSERT_TRUE(after == before) << "the clean run changed the notes";
        ASSERT_NE(readFile(base + ".ind"), pristineInd) << "the clean run changed no file";
        break;
    case Effect::LeavesAlone:
        ASSERT_TRUE(after == before) << "the clean run changed the notes";
        ASSERT_EQ(readFile(base + ".ind"), pristineInd);
        break;
    }
    const int stepCount = clean.calls(FsOp::Any);
    ASSERT_EQ(static_cast<size_t>(stepCount), clean.steps.size());
    ASSERT_GT(clean.calls(FsOp::Write), 0) << "the operation writes nothing through the seam";

    std::string counts;
    int summed = 0;
    for (FsOp kind : kEveryKind) {
        summed += clean.calls(kind);
        counts += " " + std::string(kindName(kind)) + " " + std::to_string(clean.calls(kind));
    }
    ASSERT_EQ(summed, stepCount);
    std::cout << operation.name << ": " << stepCount << " steps:" << counts << "\n";

    // Every step counted over all kinds, failed with the errno of its kind;
    // then the steps of the named kinds counted on their own.
    struct Plan {
        FsOp op;
        int k;
        int err;
    };
    std::vector<Plan> plans;
    for (int k = 1; k <= stepCount; ++k)
        plans.push_back({FsOp::Any, k, errnoFor(clean.steps[static_cast<size_t>(k - 1)].kind)});
    for (FsOp kind : kKindsCountedAlone) {
        for (int k = 1; k <= clean.calls(kind); ++k)
            plans.push_back({kind, k, errnoFor(kind)});
    }

    for (const Plan &plan : plans) {
        SCOPED_TRACE(testing::Message() << operation.name << ", " << kindName(plan.op) << " #"
                                        << plan.k << ", errno " << plan.err);
        reset();
        TracingFileSystem failing;
        failing.failAt(plan.op, plan.k, plan.err);
        const Run run = runWith(failing);
        ASSERT_TRUE(failing.failed()) << "the step was never reached";
        ASSERT_TRUE(failing.failedStep);
        const TracingFileSystem::Step &step = *failing.failedStep;
        if (plan.op != FsOp::Any) {
            EXPECT_EQ(step.kind, plan.op);
        }

        // The failure reaches the user with its errno and its file; only the
        // close of a file that was only read may pass unreported.
        if (run.failure) {
            EXPECT_EQ(run.failure->number, plan.err) << run.failure->message();
            EXPECT_FALSE(run.failure->path.empty()) << run.failure->message();
            EXPECT_TRUE(namesFileOf(run.failure->path, step))
                << run.failure->path << " for a failed " << kindName(step.kind) << " of "
                << step.path;
        } else if (!run.messages.empty()) {
            const std::string number = "(" + std::to_string(plan.err) + ")";
            EXPECT_NE(run.messages.front().find(number), Text::npos) << run.messages.front();
            for (const Text &message : run.messages) {
                // The last line says what was being worked on: a file, a
                // stage or a note.
                EXPECT_FALSE(message.empty() || message.back() == '\n') << message;
            }
        } else {
            EXPECT_EQ(step.kind, FsOp::Close)
                << "a failed " << kindName(step.kind) << " of " << step.path << " went unreported";
        }

        if (operation.effect != Effect::LeavesAlone) {
            expectWhole({before, after});
        } else {
            // Not a byte of the collection changed, and nothing was put
            // beside it.
            EXPECT_EQ(filesIn(collectionFolder),
                      (std::vector<std::string>{"Notatki.ind", "Notatki.lock", "Notatki.txb"}));
            EXPECT_EQ(readFile(base + ".ind"), pristineInd);
            EXPECT_TRUE(readFile(base + ".txb") == pristineTxb);
            expectWhole({before});
        }
        if (testing::Test::HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(ChangingOperationsAndExports, FaultInjection,
                         testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
} // namespace velmora::test
