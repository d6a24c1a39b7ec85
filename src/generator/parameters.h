// Template pieces and parameter references of repeated variables.
//
// A template text is cut into literal pieces and references to the
// parameters of a data note ("??%" number, optionally followed by operations
// in parentheses). A reference is kept as the number in decimal, optionally
// followed by one blank and the operation text.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

struct TemplatePiece {
    bool reference = false; // else literal text
    Text text;

    bool operator==(const TemplatePiece &) const = default;
};

/// Appends the pieces of `TG` to `parts`: for every reference the literal
/// text before it and the reference, then the literal text after the last
/// one (possibly empty). A text without references appends one literal.
void StoreParameters(std::vector<TemplatePiece> &parts, std::string_view TG);

/// The value of reference `XX` for the data note cut into `paramValues`
/// (element 0 the rest of its title, 1.. the pieces of its body). A number
/// above `InsertOffset` is raised by `ModifyParameterNumber` when that is not
/// 0; a number beyond the values gives the empty text. Operations: "A"
/// suffix for every line but the last; else the leading number of the
/// operations added, "M" modulo, "F" zero-filled width. Throws Failure on a
/// modulo by zero (11) and on a number beyond 32 bits (6).
Text GetThisParameter(std::string_view XX, int64_t ModifyParameterNumber, int64_t InsertOffset,
                      const std::vector<Text> &paramValues);

} // namespace velmora
