// Builds collection pairs for tests from (title, body) lists, and reads them
// back whole.
#pragma once

#include "base/text.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora {
class NoteStore;
}

namespace velmora::test {

using Note = std::pair<Text, Text>; // title, body

/// Writes <base>.txb with the bodies back to back and <base>.ind with one
/// line per note, in the given order.
void writeCollection(const std::string &base, const std::vector<Note> &notes);

/// Opens the collection afresh and reads every note in list order; fails the
/// test when a body cannot be read.
std::vector<Note> readCollection(const std::string &base);

/// Every note of an open store in list order, as its in-memory index names
/// them; fails the test when a body cannot be read.
std::vector<Note> readNotes(const NoteStore &store);

} // namespace velmora::test
