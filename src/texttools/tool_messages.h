// The messages that follow a text tool's count, written once for the
// editor's message boxes and velmora-cli's standard error (which ends each
// with a line end of its own).
#pragma once

#include "base/text.h"

#include <cstdint>
#include <string_view>

namespace velmora {

/// After the count of Win -> Iso, Iso -> Win and Fix Aa.
inline constexpr const char *kCharactersReplaced = " characters replaced";
/// After the count of the entity and UTF-8 repairs.
inline constexpr const char *kCharactersConverted = " characters converted";
/// After the count of the UTF-7 repair.
inline constexpr const char *kStringsConverted = " strings converted";
/// After the count of "13 13" (CR CR LF to CR LF), on a line of its own.
inline constexpr const char *kDoubleCrConverted = "\n\"13 13 10\" converted to \"13 10\"";

/// `count` in decimal followed by `what`: "6 characters replaced".
Text countMessage(int64_t count, std::string_view what);

/// Replace's message: the count, the string replaced, "replaced with" and
/// the replacement, one a line.
Text replacedMessage(int64_t count, std::string_view what, std::string_view with);

} // namespace velmora
