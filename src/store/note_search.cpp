#include "store/note_search.h"

#include "base/failure.h"
#include "store/body_reader.h"
#include "store/progress_pacer.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_SEARCH_SSE2 1
#endif

namespace velmora {
namespace {

// Notes read one at a time at the start of a pass: the string is most often
// found close to the selected note, and those few reads cost nothing
// against reading a megabyte ahead.
constexpr int kReadAloneFirst = 16;

} // namespace

size_t findBytes(std::string_view text, std::string_view s) {
    const size_t m = s.size();
    if (m <= 1 || text.size() < m)
        return text.find(s); // memchr for one byte
#ifdef VELMORA_SEARCH_SSE2
    // Sixteen candidate starts at a time: a start is worth comparing only
    // where the first and the last byte of `s` both match. On text this
    // skips far more than memchr on the first byte alone, whose byte is
    // often a common letter.
    const char *h = text.data();
    const size_t n = text.size();
    const __m128i first = _mm_set1_epi8(s.front());
    const __m128i last = _mm_set1_epi8(s.back());
    size_t i = 0;
    for (; i + 16 + m - 1 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const auto bit = static_cast<size_t>(std::countr_zero(mask));
            if (std::memcmp(h + i + bit + 1, s.data() + 1, m - 2) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
    const size_t rest = text.substr(i).find(s);
    return rest == std::string_view::npos ? rest : i + rest;
#else
    return text.find(s);
#endif
}

std::optional<SearchHit> searchBodies(const NoteStore &store, InputFile &body, std::string_view s,
                                      int from, Progress &progress) {
    if (s.empty())
        return std::nullopt;
    return searchBodiesWith(store, body, from, progress,
                            [s](std::string_view text) { return findBytes(text, s); });
}

std::optional<SearchHit> searchBodiesWith(const NoteStore &store, InputFile &body, int from,
                                          Progress &progress,
                                          const std::function<size_t(std::string_view)> &offsetIn) {
    const int count = store.index().count();
    if (count == 0)
        return std::nullopt;
    BodyReader reader(store, body, from, kReadAloneFirst);
    ProgressPacer pacer(progress, count);
    while (!reader.atEnd()) {
        const int pos = reader.position();
        std::string_view text;
        try {
            text = reader.next();
        } catch (const Failure &) {
            // A body outside the file holds nothing to find.
        }
        const size_t at = offsetIn(text);
        if (at != std::string_view::npos)
            return SearchHit{pos, static_cast<int64_t>(at)};
        if (!pacer.passed(reader.done(), static_cast<int64_t>(text.size())))
            throw Cancelled{};
    }
    return std::nullopt;
}

} // namespace velmora
