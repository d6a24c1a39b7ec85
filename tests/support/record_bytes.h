// The bytes of a self-executing notes file, built by hand for tests: little-
// endian numbers, one record (title length, title, body length, body) and
// the trailer ("qoex" and the length of the records).
#pragma once

#include "base/text.h"

#include <cstdint>

namespace velmora::test {

inline Text int16le(int v) {
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

inline Text int32le(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}

/// One record, byte by byte.
inline Text rec(const Text &title, const Text &body) {
    return int16le(static_cast<int>(title.size())) + title +
           int16le(static_cast<int>(body.size())) + body;
}

inline Text trailer(int64_t recordsLength) {
    return "qoex" + int32le(recordsLength);
}

} // namespace velmora::test
