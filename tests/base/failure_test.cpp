// Failure: its message, and the file and the note it names on its way out of
// the operations that wrap it.
#include "base/failure.h"

#include "base/progress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(Failure, MessageIsTheDescriptionAndTheNumberInBrackets) {
    EXPECT_EQ(Failure(62, "Input past end of file").message(), "Input past end of file (62)");
    const Failure system = failureFromErrno(ENOENT);
    EXPECT_EQ(system.number, ENOENT);
    EXPECT_EQ(system.description, std::strerror(ENOENT));
}

/// Throws `thrown`, through namingNote(`title`) inside namingFile(`path`), and
/// returns what arrives.
Failure through(const Failure &thrown, const std::string &path, const std::string &title) {
    try {
        namingFile(path, [&] { namingNote(title, [&] { throw thrown; }); });
    } catch (const Failure &f) {
        return f;
    }
    ADD_FAILURE() << "nothing passed";
    return thrown;
}

TEST(Failure, AFailureNamesTheInnermostFileAndNoteGivenToIt) {
    Failure named(5, "x");
    named.path = "inner.txb";
    named.title = "inner note";
    Failure bare(5, "x");
    struct Row {
        const char *what;
        Failure thrown;
        std::string path;
        std::string title;
        std::string wantPath;
        std::string wantTitle;
    };
    const Row rows[] = {
        {"a bare failure takes both", bare, "a.txb", "Za\xBF\xF3\xB3\xE6", "a.txb",
         "Za\xBF\xF3\xB3\xE6"},
        {"what it names already stays", named, "a.txb", "outer note", "inner.txb", "inner note"},
        {"an empty name adds nothing", bare, "", "", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const Failure f = through(r.thrown, r.path, r.title);
        EXPECT_EQ(f.path, r.wantPath);
        EXPECT_EQ(f.title, r.wantTitle);
        EXPECT_EQ(f.message(), "x (5)");
    }
}

TEST(Failure, NamingNoteReadsTheTitleWhenTheFailurePasses) {
    // A walk names each note in turn through one variable: the failure
    // names the note it was at, not the one it started with.
    const std::vector<std::string> titles = {"first", "second", "third"};
    std::string now;
    try {
        namingNote(now, [&] {
            for (const std::string &title : titles) {
                now = title;
                if (title == "second")
                    throw Failure(62, "Input past end of file");
            }
        });
        ADD_FAILURE() << "nothing passed";
    } catch (const Failure &f) {
        EXPECT_EQ(f.title, "second");
    }
    // What the operation returns passes through untouched.
    EXPECT_EQ(namingNote("t", [] { return 42; }), 42);
}

TEST(Failure, AStopByTheUserPassesUnnamed) {
    EXPECT_THROW(namingNote("t", [] { throw Cancelled{}; }), Cancelled);
    EXPECT_THROW(namingFile("f", [] { throw Cancelled{}; }), Cancelled);
}

} // namespace
} // namespace velmora
