#include "store/note_index.h"

#include "base/failure.h"
#include "texttools/title_order.h"

#include <algorithm>
#include <limits>

namespace velmora {
namespace {

// A list position or entry number outside the list is a caller's mistake;
// it is reported like any other failed command instead of reading stray
// memory.
constexpr int kOutOfRangeError = 9;
constexpr const char *kOutOfRangeText = "Subscript out of range";

void checkRange(int value, int first, int last) {
    if (value < first || value > last)
        throw Failure(kOutOfRangeError, kOutOfRangeText);
}

// The lengths come from the index file, and a damaged one may hold any 64-bit
// numbers: the sum of used bytes stops at the limits of int64_t instead of
// overflowing. The bodies of such an index cannot be read anyway, and loading
// the index again (every remove and rename does) sums afresh.
constexpr int64_t kMaxSum = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinSum = std::numeric_limits<int64_t>::min();

int64_t plusLength(int64_t total, int64_t length) {
    if (length > 0 && total > kMaxSum - length)
        return kMaxSum;
    if (length < 0 && total < kMinSum - length)
        return kMinSum;
    return total + length;
}

int64_t minusLength(int64_t total, int64_t length) {
    if (length < 0 && total > kMaxSum + length)
        return kMaxSum;
    if (length > 0 && total < kMinSum + length)
        return kMinSum;
    return total - length;
}

} // namespace

void NoteIndex::clear() {
    entries_.clear();
    order_.clear();
    usedBytes_ = 0;
}

void NoteIndex::addAll(std::vector<IndexEntry> entries) {
    const size_t oldItems = order_.size();
    const int firstNumber = entryCount() + 1;
    entries_.reserve(entries_.size() + entries.size());
    order_.reserve(order_.size() + entries.size());
    for (IndexEntry &entry : entries) {
        usedBytes_ = plusLength(usedBytes_, entry.length);
        entries_.push_back(std::move(entry));
    }
    for (int n = firstNumber; n <= entryCount(); ++n)
        order_.push_back(n);

    // Adding one by one puts each title after every title that weighs the
    // same; a stable sort of the new numbers followed by a stable merge
    // behind the existing items gives that order in O(n log n).
    auto less = [this](int a, int b) {
        return compareTitles(entries_[static_cast<size_t>(a - 1)].title,
                             entries_[static_cast<size_t>(b - 1)].title) < 0;
    };
    const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(oldItems);
    std::stable_sort(middle, order_.end(), less);
    std::inplace_merge(order_.begin(), middle, order_.end(), less);
}

int NoteIndex::add(IndexEntry entry) {
    usedBytes_ = plusLength(usedBytes_, entry.length);
    entries_.push_back(std::move(entry));
    const int number = entryCount();
    const Text &title = entries_.back().title;
    const auto at =
        std::upper_bound(order_.begin(), order_.end(), title, [this](const Text &t, int n) {
            return compareTitles(t, entries_[static_cast<size_t>(n - 1)].title) < 0;
        });
    const auto pos = at - order_.begin();
    order_.insert(at, number);
    return static_cast<int>(pos);
}

int NoteIndex::entryNumberAt(int pos) const {
    checkRange(pos, 0, count() - 1);
    return order_[static_cast<size_t>(pos)];
}

const Text &NoteIndex::titleAt(int pos) const {
    return entryAt(pos).title;
}

const IndexEntry &NoteIndex::entryAt(int pos) const {
    return entry(entryNumberAt(pos));
}

const IndexEntry &NoteIndex::entry(int n) const {
    checkRange(n, 1, entryCount());
    return entries_[static_cast<size_t>(n - 1)];
}

void NoteIndex::setBody(int n, int64_t offset, int64_t length) {
    checkRange(n, 1, entryCount());
    IndexEntry &e = entries_[static_cast<size_t>(n - 1)];
    // usedBytes() counts only the entries the list names.
    if (std::find(order_.begin(), order_.end(), n) != order_.end())
        usedBytes_ = plusLength(minusLength(usedBytes_, e.length), length);
    e.offset = offset;
    e.length = length;
}

void NoteIndex::setTitleAt(int pos, Text title) {
    const int n = entryNumberAt(pos);
    entries_[static_cast<size_t>(n - 1)].title = std::move(title);
}

void NoteIndex::removeAt(int pos) {
    const int n = entryNumberAt(pos);
    usedBytes_ = minusLength(usedBytes_, entries_[static_cast<size_t>(n - 1)].length);
    order_.erase(order_.begin() + pos);
}

int NoteIndex::positionOfOffset(int64_t offset) const {
    for (int pos = 0; pos < count(); ++pos) {
        if (entries_[static_cast<size_t>(order_[static_cast<size_t>(pos)] - 1)].offset == offset)
            return pos;
    }
    return -1;
}

std::vector<IndexEntry> NoteIndex::entriesInListOrder() const {
    std::vector<IndexEntry> out;
    out.reserve(order_.size());
    for (int n : order_)
        out.push_back(entries_[static_cast<size_t>(n - 1)]);
    return out;
}

} // namespace velmora
