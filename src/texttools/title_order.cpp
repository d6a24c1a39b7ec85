#include "texttools/title_order.h"

#include "texttools/char_tables.h"

#include <array>

namespace velmora {
namespace {

using WeightArray = std::array<unsigned char, 256>;

// Sorting a large note list calls compareTitles millions of times, so the
// weights are copied once into a plain array indexed by the byte itself
// (code 0 included) instead of going through the accessor per character.
const WeightArray &weights() {
    static const WeightArray table = [] {
        WeightArray w{};
        const CharTables &tables = charTables();
        for (int c = 0; c < 256; ++c)
            w[static_cast<size_t>(c)] = tables.sortWeight(static_cast<unsigned char>(c));
        return w;
    }();
    return table;
}

} // namespace

int compareTitles(std::string_view a, std::string_view b) {
    const unsigned char *w = weights().data();
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Equal bytes weigh the same; only differing bytes need the table.
        if (ca != cb) {
            const int diff = int{w[ca]} - int{w[cb]};
            if (diff != 0)
                return diff;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace velmora
