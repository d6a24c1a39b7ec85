#include "store/note_index.h"

#include "base/failure.h"
#include "texttools/title_order.h"

#include <algorithm>
#include <limits>
#include <optional>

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
// numbers, whose sum no int64_t holds. usedBytes_ is the exact sum of the
// listed lengths, or the nearer limit of int64_t when the sum lies beyond it.
// A value strictly inside the limits is therefore exact and can be moved by
// one length at a time; a value at a limit, or a step that would cross one,
// is summed afresh (which only a damaged index ever needs).
constexpr int64_t kMaxSum = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinSum = std::numeric_limits<int64_t>::min();

/// An exact sum of any number of 64-bit values: high * 2^64 + low.
class WideSum {
public:
    void add(int64_t value) {
        const uint64_t before = low_;
        low_ += static_cast<uint64_t>(value); // adds value + 2^64 when negative
        high_ += (low_ < before ? 1 : 0) - (value < 0 ? 1 : 0);
    }
    /// The sum, or the nearer limit of int64_t when it lies beyond.
    int64_t clamped() const {
        const bool fits = (high_ == 0 && low_ <= static_cast<uint64_t>(kMaxSum)) ||
                          (high_ == -1 && low_ > static_cast<uint64_t>(kMaxSum));
        if (fits)
            return static_cast<int64_t>(low_);
        return high_ < 0 ? kMinSum : kMaxSum;
    }

private:
    uint64_t low_ = 0;
    int64_t high_ = 0;
};

int64_t sumOfListed(const std::vector<IndexEntry> &entries, const std::vector<int> &order) {
    WideSum sum;
    for (int n : order)
        sum.add(entries[static_cast<size_t>(n - 1)].length);
    return sum.clamped();
}

/// `total` with `length` added (or taken away), when `total` is exact and
/// the result stays inside the limits; nothing otherwise.
std::optional<int64_t> moved(std::optional<int64_t> total, int64_t length, bool away) {
    if (!total || *total == kMinSum || *total == kMaxSum)
        return std::nullopt;
    const int64_t t = *total;
    const bool up = away ? length < 0 : length > 0;
    const bool down = away ? length > 0 : length < 0;
    if (up && (away ? t > kMaxSum + length : t > kMaxSum - length))
        return std::nullopt;
    if (down && (away ? t < kMinSum + length : t < kMinSum - length))
        return std::nullopt;
    return away ? t - length : t + length;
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
    order_.reserve(order_.size() + entries.size());
    if (entries_.empty()) {
        entries_ = std::move(entries); // loading a whole index: no entry moved one by one
    } else {
        entries_.reserve(entries_.size() + entries.size());
        for (IndexEntry &entry : entries)
            entries_.push_back(std::move(entry));
    }
    for (int n = firstNumber; n <= entryCount(); ++n)
        order_.push_back(n);

    // Adding one by one puts each title after every title that weighs the
    // same; a stable sort of the new numbers followed by a stable merge
    // behind the existing items gives that order in O(n log n). An index
    // file written by this program (a rewrite, a pack) already lists its
    // titles in order, with at most the lines of new notes behind them:
    // only that tail is sorted and merged in, so such a file loads in
    // linear time.
    auto less = [this](int a, int b) {
        return compareTitles(entries_[static_cast<size_t>(a - 1)].title,
                             entries_[static_cast<size_t>(b - 1)].title) < 0;
    };
    const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(oldItems);
    const auto unsorted = std::is_sorted_until(middle, order_.end(), less);
    std::stable_sort(unsorted, order_.end(), less);
    std::inplace_merge(middle, unsorted, order_.end(), less);
    std::inplace_merge(order_.begin(), middle, order_.end(), less);
    usedBytes_ = sumOfListed(entries_, order_);
}

int NoteIndex::add(IndexEntry entry) {
    const std::optional<int64_t> used = moved(usedBytes_, entry.length, false);
    entries_.push_back(std::move(entry));
    const int number = entryCount();
    const Text &title = entries_.back().title;
    const auto at =
        std::upper_bound(order_.begin(), order_.end(), title, [this](const Text &t, int n) {
            return compareTitles(t, entries_[static_cast<size_t>(n - 1)].title) < 0;
        });
    const auto pos = at - order_.begin();
    order_.insert(at, number);
    usedBytes_ = used ? *used : sumOfListed(entries_, order_);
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
    const bool listed = std::find(order_.begin(), order_.end(), n) != order_.end();
    const std::optional<int64_t> used = moved(moved(usedBytes_, e.length, true), length, false);
    e.offset = offset;
    e.length = length;
    if (listed)
        usedBytes_ = used ? *used : sumOfListed(entries_, order_);
}

void NoteIndex::setTitleAt(int pos, Text title) {
    const int n = entryNumberAt(pos);
    entries_[static_cast<size_t>(n - 1)].title = std::move(title);
}

void NoteIndex::removeAt(int pos) {
    const int n = entryNumberAt(pos);
    const std::optional<int64_t> used =
        moved(usedBytes_, entries_[static_cast<size_t>(n - 1)].length, true);
    order_.erase(order_.begin() + pos);
    usedBytes_ = used ? *used : sumOfListed(entries_, order_);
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
