/*
 * Scans the note list forward from a start position for the first title equal to a trimmed query
 * or beginning with a raw prefix, so each miss walks the rest of the list.
 */
#include "store/title_lookup.h"

#include <algorithm>

namespace velmora {

int TitleFind(const NoteIndex &index, std::string_view VV, int StartAt) {
    const std::string_view wanted = trimBlanks(VV);
    if (wanted.empty())
        return -1;
    // The clamp keeps a negative start from reaching titleAt.
    for (int pos = std::max(StartAt, 0); pos < index.count(); ++pos) {
        if (index.titleAt(pos) == wanted)
            return pos;
    }
    return -1;
}

int TitleSearch(const NoteIndex &index, std::string_view V, int StartAt) {
    for (int pos = std::max(StartAt, 0); pos < index.count(); ++pos) {
        if (std::string_view(index.titleAt(pos)).starts_with(V))
            return pos;
    }
    return -1;
}

} // namespace velmora
