// NoteIndex: the in-memory index of an open collection.
//
// Entries are numbered from 1 in the order they were read from the index
// file and then added by saves; each keeps its body's offset and length. The
// note list is the entries' titles in title order (see title_order.h), a
// title equal to earlier ones going after them; a list position (0-based)
// names an item, and the item's entry number leads to the offset and length.
// The windows show the list through a model over this class.
#pragma once

#include "store/index_line.h"

#include <cstdint>
#include <vector>

namespace velmora {

class NoteIndex {
public:
    /// Empties the list and the entries.
    void clear();

    /// Adds every entry of `entries`, in order, as if by add() one by one,
    /// but in O(n log n).
    void addAll(std::vector<IndexEntry> entries);

    /// Adds `entry` as entry number count() + 1 and puts its title into the
    /// list after every title that sorts before or equal to it. Returns the
    /// list position of the new item.
    int add(IndexEntry entry);

    /// Number of list items.
    int count() const { return static_cast<int>(order_.size()); }
    /// Number of entries, including any whose item was removed.
    int entryCount() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return order_.empty(); }

    /// The entry number (1-based) of the item at list position `pos`.
    int entryNumberAt(int pos) const;
    /// Title shown at list position `pos`.
    const Text &titleAt(int pos) const;
    /// The entry of the item at list position `pos`.
    const IndexEntry &entryAt(int pos) const;
    /// The entry with number `n` (1-based).
    const IndexEntry &entry(int n) const;

    /// Points entry `n` at a new body, keeping usedBytes() in step.
    void setBody(int n, int64_t offset, int64_t length);
    /// Changes the title of the item at `pos` in place, without sorting again
    /// (a rename rewrites the index and loads it again).
    void setTitleAt(int pos, Text title);
    /// Takes the item at `pos` out of the list; its entry stays numbered.
    void removeAt(int pos);

    /// Sum of the lengths of the entries named by the list.
    int64_t usedBytes() const { return usedBytes_; }

    /// The first list position whose entry has body offset `offset`, -1 if
    /// there is none.
    int positionOfOffset(int64_t offset) const;

    /// The entries named by the list, in list order, with the titles the
    /// list shows: what a rewritten index file holds.
    std::vector<IndexEntry> entriesInListOrder() const;

private:
    std::vector<IndexEntry> entries_; // entry n at index n - 1
    std::vector<int> order_;          // list position -> entry number
    int64_t usedBytes_ = 0;
};

} // namespace velmora
