// The small text routines of the generator: taking a text apart line by
// line or word by word, and removing comments.
//
// A buffer is a string_view that each call shortens from the front, so that
// taking a long text apart stays linear in its length.
#pragma once

#include "base/text.h"

#include <string_view>

namespace velmora {

/// The comment marker: a comment runs from it to the end of the line.
inline constexpr std::string_view kCommentMarker = "*[*";

/// Removes the next line from `lineBuffer` and returns it: the text before
/// the first CR LF (the CR LF is dropped), or all of the buffer when it
/// holds no CR LF. Only the pair CR LF separates lines here.
std::string_view TakeNextLine(std::string_view &lineBuffer);

/// Removes the next word from `wordBuffer` and returns it: the text before
/// the first blank, the buffer keeping what follows without its leading
/// blanks; or all of the buffer when it holds no blank.
std::string_view TakeNextWord(std::string_view &wordBuffer);

/// `line` without its comment. A comment at the first character leaves the
/// empty text; text before the marker loses its trailing blanks unless it
/// is all blanks, which stay.
std::string_view StripComment(std::string_view line);

/// `X` with every comment removed and comment-only lines dropped, the
/// remaining lines joined by CR LF (no CR LF at the end).
Text Comments_GetRid_All(std::string_view X);

} // namespace velmora
