// TextResult: what a text tool returns, the new text and how many changes it
// made (the number its message shows).
#pragma once

#include "base/text.h"

#include <cstdint>

namespace velmora {

struct TextResult {
    Text text;
    int64_t count = 0;

    bool operator==(const TextResult &) const = default;
};

} // namespace velmora
