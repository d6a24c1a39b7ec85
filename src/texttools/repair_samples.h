// The samples the automatic repair is measured on: each clean paragraph, and
// a short snippet of it, garbled in each way the repair undoes, with the
// clean text it must give back.
#pragma once

#include "base/text.h"

#include <array>
#include <string_view>
#include <vector>

namespace velmora {

enum class SampleKind {
    Clean,
    CleanTypographic, // „quotes”, dashes and ellipses in place of ASCII ones
    Utf8AsWin1250,
    Utf8AsIso,
    IsoAsWin1250,
    Cp852AsWin1250,
    Entities,
    Utf7,
    Utf8Twice,
    HalfUtf8, // the first half clean, the rest UTF-8 read as Windows-1250
};

inline constexpr std::array<SampleKind, 10> kSampleKinds = {
    SampleKind::Clean,         SampleKind::CleanTypographic,
    SampleKind::Utf8AsWin1250, SampleKind::Utf8AsIso,
    SampleKind::IsoAsWin1250,  SampleKind::Cp852AsWin1250,
    SampleKind::Entities,      SampleKind::Utf7,
    SampleKind::Utf8Twice,     SampleKind::HalfUtf8,
};

/// The row's name in tables: "clean", "UTF-8 read as Windows-1250", ...
std::string_view sampleKindName(SampleKind kind);

/// `text` with paired ASCII double quotes turned into „ ”, " - " into an en
/// dash and "..." into an ellipsis.
Text withTypography(std::string_view text);

struct RepairSample {
    Text clean;   // what the repair must give back
    Text garbled; // what it is given
};

/// `clean` garbled as `kind` says; the clean text of CleanTypographic has
/// its typography already (withTypography).
RepairSample makeSample(SampleKind kind, std::string_view clean);

} // namespace velmora
