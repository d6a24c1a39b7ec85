/*
 * Splits text into lines at CR LF and into words at blanks, and removes comments. Each taker
 * returns a view and shortens its buffer from the front. Comments_GetRid_All drives TakeNextLine
 * and StripComment to rebuild the text.
 */
#include "generator/text_split.h"

namespace velmora {

std::string_view TakeNextLine(std::string_view &lineBuffer) {
    const size_t end = lineBuffer.find(kCrLf);
    if (end == std::string_view::npos) {
        std::string_view line = lineBuffer;
        lineBuffer = {};
        return line;
    }
    std::string_view line = lineBuffer.substr(0, end);
    // end + 2 skips both bytes of the CR LF, so the next call starts on the following line.
    lineBuffer.remove_prefix(end + 2);
    return line;
}

std::string_view TakeNextWord(std::string_view &wordBuffer) {
    const size_t blank = wordBuffer.find(' ');
    if (blank == std::string_view::npos) {
        std::string_view word = wordBuffer;
        wordBuffer = {};
        return word;
    }
    std::string_view word = wordBuffer.substr(0, blank);
    wordBuffer.remove_prefix(blank + 1);
    // Runs of blanks collapse: "a   b" gives "a" and leaves "b". Only trailing blanks leave an
    // empty buffer.
    const size_t next = wordBuffer.find_first_not_of(' ');
    wordBuffer.remove_prefix(next == std::string_view::npos ? wordBuffer.size() : next);
    return word;
}

std::string_view StripComment(std::string_view line) {
    const size_t marker = line.find(kCommentMarker);
    if (marker == std::string_view::npos)
        return line;
    std::string_view before = line.substr(0, marker);
    const size_t last = before.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return before; // all blanks (or empty): they stay
    return before.substr(0, last + 1);
}

Text Comments_GetRid_All(std::string_view X) {
    Text result;
    result.reserve(X.size());
    std::string_view lineBuffer = X;
    while (!lineBuffer.empty()) {
        std::string_view line = TakeNextLine(lineBuffer);
        // A line that was empty to begin with is kept. Only a line that stripping makes empty is
        // dropped, such as one that starts with the marker.
        if (!line.empty()) {
            line = StripComment(line);
            if (line.empty())
                continue;
        }
        result += line;
        result += kCrLf;
    }
    // Every kept line got a CR LF, so the last one is taken off. For example, "a\r\n*[*x" yields
    // "a".
    if (result.size() >= 2 && result.compare(result.size() - 2, 2, kCrLf) == 0)
        result.resize(result.size() - 2);
    return result;
}

} // namespace velmora
