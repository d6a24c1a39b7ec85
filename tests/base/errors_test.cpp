// The catalogue of numbered errors: every number with the exact text a
// message shows for it, since a message must read as it always did.
#include "base/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velmora {
namespace {

struct Row {
    NumberedError error;
    const char *message; // as every box and report shows it
};

const Row kRows[] = {
    // The generator.
    {kInvalidCallError, "Invalid procedure call or argument (5)"},
    {kOverflowError, "Overflow (6)"},
    {kOutOfMemoryError, "Out of memory (7)"},
    {kDivisionByZeroError, "Division by zero (11)"},
    {kFileTooLargeError, "File too large (27)"},
    // The note list.
    {kOutOfRangeError, "Subscript out of range (9)"},
    // Files and self-executing files.
    {kOutputIsStubError, "The output file is the stub itself (58)"},
    {kBadRecordLengthError, "Bad record length (59)"},
    {kReadPastEndError, "Input past end of file (62)"},
    {kBadRecordNumberError, "Bad record number (63)"},
    // A shared collection.
    {kCollectionExistsError, "The collection already exists (58)"},
    {kCollectionBusyError, "The collection is busy (another program is changing it) (70)"},
    {kCollectionChangedError, "The collection was changed by another program (75)"},
    {kNotACollectionError,
     "Not a collection of notes: the file's lines are not index lines (offset, length, title), "
     "and no body file was created beside it (321)"},
    // The windows' controls.
    {kInvalidPropertyValueError, "Invalid property value (380)"},
};

TEST(Errors, EachNumberHasItsTextAndTheFailureOfAnEntryShowsBoth) {
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(r.error.message(), r.message);
        const Failure f(r.error);
        EXPECT_EQ(f.number, r.error.number);
        EXPECT_EQ(f.description, r.error.text);
        EXPECT_EQ(f.message(), r.message);
        // An entry names neither a file nor a note; the code that throws it
        // adds them.
        EXPECT_EQ(f.path, "");
        EXPECT_EQ(f.title, "");
    }
}

TEST(Errors, TextsArePrintableAscii) {
    // velmora-cli writes a description as it is, where a title or a file name
    // is converted: a byte outside ASCII would reach the terminal as
    // Windows-1250, and a line break would split the one-line message.
    for (const Row &r : kRows) {
        const std::string text = r.error.text;
        EXPECT_FALSE(text.empty()) << r.message;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return c >= 32 && c < 127;
        })) << r.message;
    }
}

TEST(Errors, AnErrorNumberSharedByTwoEntriesIsToldApartByItsText) {
    // 58 stands for two faults; a message names which one.
    EXPECT_EQ(kOutputIsStubError.number, kCollectionExistsError.number);
    EXPECT_NE(std::string(kOutputIsStubError.text), kCollectionExistsError.text);
    for (const Row &a : kRows) {
        for (const Row &b : kRows) {
            if (&a != &b) {
                EXPECT_NE(std::string(a.message), b.message);
            }
        }
    }
}

} // namespace
} // namespace velmora
