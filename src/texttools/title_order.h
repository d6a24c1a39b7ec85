// The order of note titles in every sorted list of the suite.
//
// Titles compare by the weights of SortKeyTable, character by character:
// space, digits, then letters without regard to case with each Polish letter
// right after its base letter, then punctuation. A title that is a prefix of
// another sorts first. Titles of equal weight are equal; the note list puts
// such a title after the ones it already holds.
#pragma once

#include <string_view>

namespace velmora {

/// Negative when `a` sorts before `b`, 0 when they weigh the same, positive
/// otherwise.
int compareTitles(std::string_view a, std::string_view b);

inline bool titleLess(std::string_view a, std::string_view b) {
    return compareTitles(a, b) < 0;
}

} // namespace velmora
