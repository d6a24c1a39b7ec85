// The garblings that the automatic repair undoes, done forwards: what a
// Windows-1250 text becomes when another program writes or reads it in the
// wrong encoding. The tests and the benchmark make their garbled samples with
// them; the repair's own steps are in repair_steps.h.
#pragma once

#include "base/text.h"

#include <string_view>

namespace velmora {

/// The text's UTF-8 bytes, read as Windows-1250.
Text garbleUtf8AsWin1250(std::string_view text);
/// The text's UTF-8 bytes read as ISO-8859-2, and those characters put into a
/// Windows-1250 note; bytes ISO-8859-2 has no character for (its C1
/// controls) stay as they are.
Text garbleUtf8AsIso(std::string_view text);
/// The text's ISO-8859-2 bytes, read as Windows-1250.
Text garbleIsoAsWin1250(std::string_view text);
/// The text's CP852 bytes, read as Windows-1250.
Text garbleCp852AsWin1250(std::string_view text);
/// Every character above ASCII written as a decimal entity "&#261;".
Text garbleEntities(std::string_view text);
/// The text in UTF-7 as mail programs write it: characters above ASCII in
/// Base64 runs after "+", closed by "-" only where a Base64 digit or "-"
/// follows; "+" itself as "+-".
Text garbleUtf7(std::string_view text);

} // namespace velmora
