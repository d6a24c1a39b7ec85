// The line and paragraph tools: trimming lines, removing mail quote marks,
// re-flowing paragraphs and turning CR CR LF into CR LF. A line break is CR
// LF; a space is character 32 only.
#pragma once

#include "texttools/text_result.h"

#include <string_view>

namespace velmora {

/// "Trim": every line without its leading and trailing spaces, each followed
/// by CR LF (so the result always ends with CR LF; an empty text gives CR LF).
Text trimLines(std::string_view text);

/// "Del >": every line without the ">" marks (and the spaces among them) of
/// its leading run of ">" and spaces, each followed by CR LF.
Text stripQuoteMarks(std::string_view text);

/// Replaces, in place, every `c` in `s` by a space.
void ReplaceWithSpace(Text &s, char c);

/// "Parg": empties lines of spaces between two line breaks, then re-flows
/// each paragraph (text between CR LF CR LF) into one line with single
/// spaces and two spaces after a sentence end inside it.
Text reflowParagraphs(std::string_view text);

/// "13 13": every CR CR LF becomes CR LF, in one pass. Count: matches.
TextResult fixDoubleCr(std::string_view text);

} // namespace velmora
