// NoteIndex: the in-memory index of an open collection.
//
// Entries are numbered from 1 in the order they were read from the index
// file and then added by saves; each keeps its body's offset and length. The
// note list is the entries' titles in title order (see title_order.h), a
// title equal to earlier ones going after them; a list position (0-based)
// names an item, and the item's entry number leads to the offset and length.
// The windows show the list through a model over this class.
//
// The index is compact, so that a collection of a million notes takes a few
// dozen bytes a note: each entry is two 64-bit words (its body's place, and
// where its title lies in one buffer that holds every title back to back),
// and the list is one entry number a position. Titles are handed out as
// views into that buffer, which stay valid until the index next changes.
#pragma once

#include "store/index_line.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

/// Where a note's body lies in the body file.
struct BodyPlace {
    int64_t offset = 0;
    int64_t length = 0;

    bool operator==(const BodyPlace &) const = default;
};

class NoteIndex {
public:
    /// Empties the list and the entries (keeping the memory for the next
    /// load).
    void clear();

    /// Adds every entry of `entries`, in order, as if by add() one by one,
    /// but in O(n log n).
    void addAll(const std::vector<IndexEntry> &entries);

    /// Adds `entry` as entry number entryCount() + 1 and puts its title into
    /// the list after every title that sorts before or equal to it. Returns
    /// the list position of the new item.
    int add(const IndexEntry &entry);

    /// Loading many entries: append() numbers an entry without putting it
    /// into the list yet, and placeAppended() puts every entry appended
    /// since into the list in one sort, as add() one by one would. reserve()
    /// makes room for that many more entries and title bytes beforehand.
    void reserve(size_t entries, size_t titleBytes);
    void append(int64_t offset, int64_t length, std::string_view title);
    void placeAppended();

    /// Number of list items.
    int count() const { return static_cast<int>(order_.size()); }
    /// Number of entries, including any whose item was removed.
    int entryCount() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return order_.empty(); }

    /// The entry number (1-based) of the item at list position `pos`.
    int entryNumberAt(int pos) const;
    /// Title shown at list position `pos`; valid until the index changes.
    std::string_view titleAt(int pos) const;
    /// The body of the item at list position `pos`.
    BodyPlace bodyAt(int pos) const;
    /// The entry of the item at list position `pos`.
    IndexEntry entryAt(int pos) const;
    /// The entry with number `n` (1-based).
    IndexEntry entry(int n) const;

    /// Points entry `n` at a new body, keeping usedBytes() in step.
    void setBody(int n, int64_t offset, int64_t length);
    /// Changes the title of the item at `pos` in place, without sorting again
    /// (a rename rewrites the index and loads it again).
    void setTitleAt(int pos, std::string_view title);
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
    /// The text of that index file: one line per list item, in list order.
    Text linesInListOrder() const;

private:
    struct Entry {
        uint64_t body;  // offset and length packed (packBody), or kWideBody
        uint64_t title; // where the title's length and bytes begin in titles_
    };

    BodyPlace bodyOf(int n) const;
    std::string_view titleOf(int n) const;
    void setBodyOf(int n, int64_t offset, int64_t length);
    uint64_t storeTitle(std::string_view title);
    /// Sorts the entry numbers in [first, last) by title, then number.
    void sortByTitle(std::vector<int>::iterator first, std::vector<int>::iterator last) const;
    int64_t sumOfListed() const;

    std::vector<Entry> entries_; // entry n at index n - 1
    // The bodies of entries whose offset or length does not fit the packed
    // form (only a damaged index or a body file past a terabyte has them).
    std::unordered_map<int, BodyPlace> wideBodies_;
    Text titles_;            // each title as its length (7 bits a byte) and bytes
    std::vector<int> order_; // list position -> entry number
    int placed_ = 0;         // entries up to this number have been placed
    int64_t usedBytes_ = 0;
};

} // namespace velmora
