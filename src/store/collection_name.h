// The rules that turn a collection name, as typed or given on a command
// line, into the collection's paths, and the access word that locks a
// collection. Shared by the editor and the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct CollectionName {
    std::string base; // full path without extension
    std::string name; // base name: no folder, no extension
    std::string dir;  // folder as the status line shows it
};

/// Removes double quotes at both ends, with the blanks next to them.
std::string stripQuotes(std::string_view x);

/// Applies the name rules to `x` (quotes already stripped): an extension
/// after the last separator must be ".ind" or ".txb" in any case and is cut
/// off; a name without a folder lies in `currentFolder`. Returns nothing when
/// the extension is another one.
std::optional<CollectionName> parseCollectionName(std::string_view x,
                                                  const std::string &currentFolder);

/// What follows the name when parseCollectionName refuses it.
inline constexpr const char *kNotIndOrTxb = "is not .ind or .txb";

/// Whether a collection whose first note reads `firstText` is locked: its
/// text begins with "*", and the rest of it is the access word.
bool asksAccessWord(std::string_view firstText);
/// Whether `answer` is exactly the access word of `firstText`.
bool accessWordMatches(std::string_view firstText, std::string_view answer);

} // namespace velmora
