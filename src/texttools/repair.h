// Repair of text garbled by numeric character entities, by UTF-7, or by
// UTF-8 read as Windows-1250.
#pragma once

#include "texttools/text_result.h"

#include <cstdint>
#include <string_view>

namespace velmora {

/// The Windows-1250 character for code point `UC` (one character), or the
/// entity text "&#" + `UC` + ";" when the tables have none. A length of 1
/// means success.
Text ConvertFromUniCode(int32_t UC);

/// Replaces each "&#" digits ";" entity of fewer than 7 characters between
/// "&#" and ";" whose code point has a character. Count: entities replaced.
TextResult repairEntities(std::string_view text);

/// Replaces each valid UTF-7 run ("+", Base64 digits, ended by "-", a line
/// break or the end) by its characters. Count: runs replaced.
TextResult repairUtf7(std::string_view text);

/// Replaces each two-byte UTF-8 sequence of a Polish letter read as
/// Windows-1250 bytes by the letter. Count: pairs replaced.
TextResult repairUtf8(std::string_view text);

} // namespace velmora
