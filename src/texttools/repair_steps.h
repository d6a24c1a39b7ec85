// The single steps of the automatic repair: each undoes one way in which a
// Windows-1250 text gets garbled, where the text shows it, and leaves every
// other byte as it is, so that a step applied to a text garbled only in part
// repairs that part.
//
// Unlike the Krzaczki menu's repairs (repair.h), which know the
// Polish letters only, these decode every character Windows-1250 has, and
// refuse any sequence whose character it lacks: a repair must give back the
// exact text.
#pragma once

#include "texttools/text_result.h"

#include <cstdint>
#include <string_view>

namespace velmora {

enum class GarbleKind : uint8_t {
    Utf8AsWin1250,
    Utf8AsIso,
    IsoAsWin1250,
    Cp852AsWin1250,
    Entities,
    Utf7,
    Utf8Twice, // Utf8AsWin1250 twice, which the repair reports as one kind
};

/// The kind's name in messages: "UTF-8 read as Windows-1250", ...
std::string_view garbleKindName(GarbleKind kind);

/// Decodes each well-formed UTF-8 sequence whose character Windows-1250 has.
/// Count: characters decoded.
TextResult undoUtf8AsWin1250(std::string_view text);

/// Decodes UTF-8 whose bytes went through ISO-8859-2 into Windows-1250. A
/// Windows-1250 byte such as 159 (ź) stands for both the ISO-8859-2 byte of
/// ź (188) and the C1 control 159, so a sequence may decode in two ways; the
/// one more likely in Polish around it wins. Count: characters decoded.
TextResult undoUtf8AsIso(std::string_view text);

/// ISO-8859-2 bytes to Windows-1250. Count: bytes changed.
TextResult undoIsoAsWin1250(std::string_view text);

/// CP852 bytes to Windows-1250. Count: bytes changed.
TextResult undoCp852AsWin1250(std::string_view text);

/// Replaces "&#" decimal digits ";" and "&#x" hexadecimal digits ";" (at most
/// seven digits) by the character when Windows-1250 has it and it is no
/// control character. Count: entities replaced.
TextResult undoEntities(std::string_view text);

/// Decodes UTF-7 runs: "+" and Base64 digits of UTF-16, ended by any other
/// character ("-" is then consumed). A run is decoded only whole: it must
/// give at least one character, every one of them in Windows-1250, and
/// leave fewer than six bits, all zero, and have at most 128 digits; "+-"
/// is "+" when the text has such
/// a run, and the text is left as it is when it has none. Count: characters
/// decoded.
TextResult undoUtf7(std::string_view text);

/// The step of `kind` (Utf8Twice: undoUtf8AsWin1250 twice, counting the
/// characters of the second pass).
TextResult undoGarbling(GarbleKind kind, std::string_view text);

} // namespace velmora
