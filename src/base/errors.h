// The numbered errors of the suite, each number with its text, in one place.
//
// Most keep the classic runtime numbers and texts for their fault (6
// Overflow, 62 Input past end of file, 380 Invalid property value, ...), so
// that a message reads as users of the suite know it; the suite's own
// faults (a busy or changed collection, a file that is no collection's
// index) take the number of the nearest such error. A command throws
// Failure(kOverflowError); a test or an edge that tells one error from the
// others compares `f.number` with the entry's number. Errors that come from
// the system keep its errno value and text (failureFromErrno) and are not
// listed here.
#pragma once

#include "base/failure.h"

#include <cerrno>

namespace velmora {

/// A repeated variable's sort key that holds a NUL byte, which has no sort
/// weight.
inline constexpr NumberedError kInvalidCallError{5, "Invalid procedure call or argument"};

/// A number beyond the 32 bits it must fit: a generator parameter, a
/// settings value, the records length of a self-executing file, a count of
/// records.
inline constexpr NumberedError kOverflowError{6, "Overflow"};

/// The memory ran out while the generator expanded a note.
inline constexpr NumberedError kOutOfMemoryError{7, "Out of memory"};

/// A list position or entry number outside the list: a caller's mistake,
/// reported like any other failed command instead of reading stray memory.
inline constexpr NumberedError kOutOfRangeError{9, "Subscript out of range"};

/// A generator parameter divided (or taken modulo) by zero.
inline constexpr NumberedError kDivisionByZeroError{11, "Division by zero"};

/// The system's number for a file grown too large. The generator reports a
/// run that would write more than it may under this number, with a text of
/// its own that says how much ("Output too large: more than N MB in run K").
inline constexpr NumberedError kFileTooLargeError{EFBIG, "File too large"};

/// An export whose output names the stub itself (the same file, by any name
/// or link): replacing the output would destroy the stub before it is read.
inline constexpr NumberedError kOutputIsStubError{58, "The output file is the stub itself"};

/// A new pair must not replace one (NoteStore::PairTarget::NewOnly), and
/// there is one.
inline constexpr NumberedError kCollectionExistsError{58, "The collection already exists"};

/// A record of a self-executing file whose length is below zero.
inline constexpr NumberedError kBadRecordLengthError{59, "Bad record length"};

/// A read that reaches past the end of a file (or of the records it holds).
inline constexpr NumberedError kReadPastEndError{62, "Input past end of file"};

/// The records length of a self-executing file's trailer that the file
/// cannot hold.
inline constexpr NumberedError kBadRecordNumberError{63, "Bad record number"};

/// A writer (or a reader) that cannot get the collection's lock within
/// NoteStore::lockPatience(); nothing was changed.
inline constexpr NumberedError kCollectionBusyError{
    70, "The collection is busy (another program is changing it)"};

/// A reader that may not read the index again (it holds the store const)
/// finds the files changed by another program since it read them, or a
/// change finds its note gone.
inline constexpr NumberedError kCollectionChangedError{
    75, "The collection was changed by another program"};

/// A ".ind" file that is no collection's index, beside which no body file
/// is made.
inline constexpr NumberedError kNotACollectionError{
    321, "Not a collection of notes: the file's lines are not index lines (offset, length, "
         "title), and no body file was created beside it"};

/// A value a control cannot take: a character set outside 0..255, a list
/// size outside any widget, a font size a font cannot take.
inline constexpr NumberedError kInvalidPropertyValueError{380, "Invalid property value"};

} // namespace velmora
