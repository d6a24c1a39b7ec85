/*
 * Turns a collection name, as typed, into its full path, base name and folder, and answers whether
 * a collection is locked by an access word. parseCollectionName scans the name from its end to cut
 * off an allowed extension and find the last separator, then fills the three paths from that
 * separator or from the current folder.
 */
#include "store/collection_name.h"

#include "base/platform.h"
#include "base/text.h"

namespace velmora {

// Each leading quote takes the blanks after it, and likewise at the end, so `" "x"` loses both
// leading quotes and the blank and becomes `x`.
std::string stripQuotes(std::string_view x) {
    while (!x.empty() && x.front() == '"') {
        x.remove_prefix(1);
        while (!x.empty() && x.front() == ' ')
            x.remove_prefix(1);
    }
    while (!x.empty() && x.back() == '"') {
        x.remove_suffix(1);
        while (!x.empty() && x.back() == ' ')
            x.remove_suffix(1);
    }
    return std::string(x);
}

std::optional<CollectionName> parseCollectionName(std::string_view x,
                                                  const std::string &currentFolder) {
    std::string name(x);
    // Scan from the end: the first "." before any separator starts the
    // extension; a dot in a folder name is never one.
    size_t separator = std::string::npos;
    bool extensionSeen = false;
    for (size_t i = name.size(); i > 0; --i) {
        char c = name[i - 1];
        if (platform::isSeparator(c)) {
            separator = i - 1;
            break;
        }
        // Only the dot nearest the end counts, so "a.b.ind" becomes "a.b" and the earlier dot
        // stays in the name.
        if (c == '.' && !extensionSeen) {
            extensionSeen = true;
            std::string extension = asciiLower(std::string_view(name).substr(i - 1));
            if (extension != ".ind" && extension != ".txb")
                return std::nullopt;
            name.erase(i - 1);
        }
    }

    CollectionName result;
    if (separator != std::string::npos) {
        result.base = name;
        result.name = name.substr(separator + 1);
        result.dir = name.substr(0, separator);
        bool hasSeparator = false;
        for (char c : result.dir)
            hasSeparator = hasSeparator || platform::isSeparator(c);
        // A folder of one part, including the empty one before a leading separator, gets
        // kSeparator appended.
        if (!hasSeparator)
            result.dir += platform::kSeparator;
    } else {
        result.dir = currentFolder;
        result.base = currentFolder;
        if (result.base.empty() || !platform::isSeparator(result.base.back()))
            result.base += platform::kSeparator;
        result.base += name;
        result.name = name;
    }
    return result;
}

bool asksAccessWord(std::string_view firstText) {
    return !firstText.empty() && firstText.front() == '*';
}

bool accessWordMatches(std::string_view firstText, std::string_view answer) {
    // The short-circuit keeps substr(1) from running on empty text.
    return asksAccessWord(firstText) && firstText.substr(1) == answer;
}

} // namespace velmora
