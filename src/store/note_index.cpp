#include "store/note_index.h"

#include "base/errors.h"
#include "base/failure.h"
#include "texttools/char_tables.h"
#include "texttools/title_order.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace velmora {
namespace {

void checkRange(int value, int first, int last) {
    if (value < first || value > last)
        throw Failure(kOutOfRangeError);
}

// A body's place packed into one word: the offset in the low 40 bits (body
// files up to a terabyte), the length in the high 24 (bodies up to 16 MB).
// Anything else, such as the negative numbers of a damaged index, is kept
// whole beside the entries, its word set to kWideBody (which no packed place
// equals, since the packed length stays below all ones).
constexpr int kOffsetBits = 40;
constexpr uint64_t kOffsetLimit = uint64_t{1} << kOffsetBits;
constexpr uint64_t kLengthLimit = (uint64_t{1} << (64 - kOffsetBits)) - 1;
constexpr uint64_t kWideBody = ~uint64_t{0};

std::optional<uint64_t> packBody(int64_t offset, int64_t length) {
    if (offset < 0 || length < 0 || static_cast<uint64_t>(offset) >= kOffsetLimit ||
        static_cast<uint64_t>(length) >= kLengthLimit)
        return std::nullopt;
    return static_cast<uint64_t>(offset) | static_cast<uint64_t>(length) << kOffsetBits;
}

BodyPlace unpackBody(uint64_t body) {
    return {static_cast<int64_t>(body & (kOffsetLimit - 1)),
            static_cast<int64_t>(body >> kOffsetBits)};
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

/// The sort weights of SortKeyTable by byte, as compareTitles weighs them.
const std::array<unsigned char, 256> &sortWeights() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> w{};
        const CharTables &tables = charTables();
        for (int c = 0; c < 256; ++c)
            w[static_cast<size_t>(c)] = tables.sortWeight(static_cast<unsigned char>(c));
        return w;
    }();
    return table;
}

/// The weights of the first eight bytes of `title`, the first in the top
/// byte, 0 past its end. compareTitles compares weight by weight and puts a
/// title that ends before one that goes on, so a smaller key always means a
/// title that sorts first; equal keys leave the order to compareTitles.
uint64_t sortKey(std::string_view title) {
    const auto &w = sortWeights();
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
        key <<= 8;
        if (i < title.size())
            key |= w[static_cast<unsigned char>(title[i])];
    }
    return key;
}

// What sortByTitle sorts: the key in two halves, so that an item takes 12
// bytes rather than 16.
struct KeyedNumber {
    uint32_t high;
    uint32_t low;
    int number;
};

} // namespace

void NoteIndex::clear() {
    entries_.clear();
    wideBodies_.clear();
    titles_.clear();
    order_.clear();
    placed_ = 0;
    usedBytes_ = 0;
}

void NoteIndex::reserve(size_t entries, size_t titleBytes) {
    entries_.reserve(entries_.size() + entries);
    order_.reserve(order_.size() + entries);
    // Each title also carries its length, a byte for titles under 128.
    titles_.reserve(titles_.size() + titleBytes + entries);
}

uint64_t NoteIndex::storeTitle(std::string_view title) {
    const uint64_t at = titles_.size();
    uint64_t n = title.size();
    while (n >= 0x80) {
        titles_ += static_cast<char>(0x80 | (n & 0x7F));
        n >>= 7;
    }
    titles_ += static_cast<char>(n);
    titles_.append(title);
    return at;
}

std::string_view NoteIndex::titleOf(int n) const {
    const char *p = titles_.data() + entries_[static_cast<size_t>(n - 1)].title;
    uint64_t size = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        size |= static_cast<uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            break;
    }
    return {p, static_cast<size_t>(size)};
}

BodyPlace NoteIndex::bodyOf(int n) const {
    const uint64_t body = entries_[static_cast<size_t>(n - 1)].body;
    return body == kWideBody ? wideBodies_.at(n) : unpackBody(body);
}

void NoteIndex::setBodyOf(int n, int64_t offset, int64_t length) {
    uint64_t &body = entries_[static_cast<size_t>(n - 1)].body;
    if (const std::optional<uint64_t> packed = packBody(offset, length)) {
        if (body == kWideBody)
            wideBodies_.erase(n);
        body = *packed;
    } else {
        wideBodies_[n] = {offset, length};
        body = kWideBody;
    }
}

void NoteIndex::append(int64_t offset, int64_t length, std::string_view title) {
    if (entries_.size() >= static_cast<size_t>(std::numeric_limits<int>::max()))
        throw Failure(kOutOfRangeError); // no entry number left
    const std::optional<uint64_t> packed = packBody(offset, length);
    entries_.push_back({packed ? *packed : kWideBody, storeTitle(title)});
    if (!packed)
        wideBodies_[entryCount()] = {offset, length};
}

void NoteIndex::addAll(const std::vector<IndexEntry> &entries) {
    size_t titleBytes = 0;
    for (const IndexEntry &e : entries)
        titleBytes += e.title.size();
    reserve(entries.size(), titleBytes);
    for (const IndexEntry &e : entries)
        append(e.offset, e.length, e.title);
    placeAppended();
}

void NoteIndex::sortByTitle(std::vector<int>::iterator first,
                            std::vector<int>::iterator last) const {
    // Most comparisons are settled by the keys, which lie side by side in
    // memory, instead of by titles spread over the whole title buffer.
    std::vector<KeyedNumber> items;
    items.reserve(static_cast<size_t>(last - first));
    for (auto it = first; it != last; ++it) {
        const uint64_t key = sortKey(titleOf(*it));
        items.push_back({static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), *it});
    }
    std::sort(items.begin(), items.end(), [this](const KeyedNumber &a, const KeyedNumber &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int order = compareTitles(titleOf(a.number), titleOf(b.number));
        return order != 0 ? order < 0 : a.number < b.number;
    });
    for (const KeyedNumber &item : items)
        *first++ = item.number;
}

void NoteIndex::placeAppended() {
    if (placed_ == entryCount())
        return;
    const size_t oldItems = order_.size();
    order_.reserve(oldItems + static_cast<size_t>(entryCount() - placed_));
    for (int n = placed_ + 1; n <= entryCount(); ++n)
        order_.push_back(n);
    placed_ = entryCount();

    // Adding one by one puts each title after every title that weighs the
    // same, that is, after every one with a lower number: the list is in
    // order of title, then number. An index file written by this program (a
    // rewrite, a pack) already lists its titles in order, with at most the
    // lines of new notes behind them: then only that tail is sorted and
    // merged in, so such a file loads in linear time.
    auto less = [this](int a, int b) {
        const int order = compareTitles(titleOf(a), titleOf(b));
        return order != 0 ? order < 0 : a < b;
    };
    const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(oldItems);
    auto unsorted = std::is_sorted_until(middle, order_.end(), less);
    if (unsorted - middle < order_.end() - unsorted)
        unsorted = middle; // mostly out of order: one sort of all is cheaper than a merge
    sortByTitle(unsorted, order_.end());
    std::inplace_merge(middle, unsorted, order_.end(), less);
    std::inplace_merge(order_.begin(), middle, order_.end(), less);
    usedBytes_ = sumOfListed();
}

int NoteIndex::add(const IndexEntry &entry) {
    placeAppended();
    const std::optional<int64_t> used = moved(usedBytes_, entry.length, false);
    append(entry.offset, entry.length, entry.title);
    const int number = entryCount();
    placed_ = number;
    const std::string_view title = titleOf(number);
    const auto at =
        std::upper_bound(order_.begin(), order_.end(), title, [this](std::string_view t, int n) {
            return compareTitles(t, titleOf(n)) < 0;
        });
    const auto pos = at - order_.begin();
    order_.insert(at, number);
    usedBytes_ = used ? *used : sumOfListed();
    return static_cast<int>(pos);
}

int64_t NoteIndex::sumOfListed() const {
    WideSum sum;
    for (int n : order_)
        sum.add(bodyOf(n).length);
    return sum.clamped();
}

int NoteIndex::entryNumberAt(int pos) const {
    checkRange(pos, 0, count() - 1);
    return order_[static_cast<size_t>(pos)];
}

std::string_view NoteIndex::titleAt(int pos) const {
    return titleOf(entryNumberAt(pos));
}

BodyPlace NoteIndex::bodyAt(int pos) const {
    return bodyOf(entryNumberAt(pos));
}

IndexEntry NoteIndex::entryAt(int pos) const {
    return entry(entryNumberAt(pos));
}

IndexEntry NoteIndex::entry(int n) const {
    checkRange(n, 1, entryCount());
    const BodyPlace body = bodyOf(n);
    return {body.offset, body.length, Text(titleOf(n))};
}

void NoteIndex::setBody(int n, int64_t offset, int64_t length) {
    checkRange(n, 1, entryCount());
    // usedBytes() counts only the entries the list names.
    const bool listed = std::find(order_.begin(), order_.end(), n) != order_.end();
    const std::optional<int64_t> used =
        moved(moved(usedBytes_, bodyOf(n).length, true), length, false);
    setBodyOf(n, offset, length);
    if (listed)
        usedBytes_ = used ? *used : sumOfListed();
}

void NoteIndex::setTitleAt(int pos, std::string_view title) {
    const int n = entryNumberAt(pos);
    // The old title's bytes stay behind unused until the index is loaded
    // again, as a rename does at once. `title` may be a view into titles_,
    // which storing it can move: it is copied first.
    const Text copy(title);
    entries_[static_cast<size_t>(n - 1)].title = storeTitle(copy);
}

void NoteIndex::removeAt(int pos) {
    const int n = entryNumberAt(pos);
    const std::optional<int64_t> used = moved(usedBytes_, bodyOf(n).length, true);
    order_.erase(order_.begin() + pos);
    usedBytes_ = used ? *used : sumOfListed();
}

int NoteIndex::positionOfOffset(int64_t offset) const {
    for (int pos = 0; pos < count(); ++pos) {
        if (bodyOf(order_[static_cast<size_t>(pos)]).offset == offset)
            return pos;
    }
    return -1;
}

std::vector<IndexEntry> NoteIndex::entriesInListOrder() const {
    std::vector<IndexEntry> out;
    out.reserve(order_.size());
    for (int n : order_)
        out.push_back(entry(n));
    return out;
}

Text NoteIndex::linesInListOrder() const {
    size_t size = 0;
    for (int n : order_)
        size += titleOf(n).size() + 24; // two numbers of up to ten digits, blanks, CR LF
    Text text;
    text.reserve(size);
    for (int n : order_) {
        const BodyPlace body = bodyOf(n);
        formatIndexLineInto(text, body.offset, body.length, titleOf(n));
    }
    return text;
}

} // namespace velmora
