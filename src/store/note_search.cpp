#include "store/note_search.h"

#include "base/failure.h"

namespace velmora {

SearchHit searchBodies(const NoteStore &store, InputFile &body, std::string_view s, int from) {
    const int count = store.index().count();
    if (s.empty() || count == 0)
        return {};
    const int start = from > 0 && from < count ? from : 0;

    // string_view::find skips to candidates with memchr on the first byte;
    // on note text it outruns a Boyer-Moore-Horspool table at every pattern
    // length we measured, so no searcher is built.
    for (int step = 0; step < count; ++step) {
        const int pos = start + step < count ? start + step : start + step - count;
        Text text;
        try {
            text = store.GetOneText(body, pos);
        } catch (const Failure &) {
            continue; // a body outside the file holds nothing to find
        }
        const size_t at = std::string_view(text).find(s);
        if (at != std::string_view::npos)
            return {pos, static_cast<int64_t>(at)};
    }
    return {};
}

} // namespace velmora
