/*
 * Builds text tools' messages by putting the decimal count ahead of the given wording.
 */
#include "texttools/tool_messages.h"

#include <string>

namespace velmora {

Text countMessage(int64_t count, std::string_view what) {
    return std::to_string(count) + Text(what);
}

Text replacedMessage(int64_t count, std::string_view what, std::string_view with) {
    return std::to_string(count) + "\n" + Text(what) + "\nreplaced with\n" + Text(with);
}

} // namespace velmora
