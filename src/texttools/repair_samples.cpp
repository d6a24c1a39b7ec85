/*
 * Builds the samples the repair is measured on. makeSample pairs each clean text with its garbled
 * form by calling garble.h, sampleKindName names each kind, and withTypography swaps ASCII
 * punctuation for Windows-1250 typography. Only CleanTypographic changes the clean side.
 */
#include "texttools/repair_samples.h"

#include "texttools/garble.h"

namespace velmora {

std::string_view sampleKindName(SampleKind kind) {
    switch (kind) {
    case SampleKind::Clean:
        return "clean";
    case SampleKind::CleanTypographic:
        return "clean, typographic quotes";
    case SampleKind::Utf8AsWin1250:
        return "UTF-8 read as Windows-1250";
    case SampleKind::Utf8AsIso:
        return "UTF-8 read as ISO-8859-2";
    case SampleKind::IsoAsWin1250:
        return "ISO-8859-2 read as Windows-1250";
    case SampleKind::Cp852AsWin1250:
        return "CP852 read as Windows-1250";
    case SampleKind::Entities:
        return "numeric entities";
    case SampleKind::Utf7:
        return "UTF-7";
    case SampleKind::Utf8Twice:
        return "UTF-8 applied twice";
    case SampleKind::HalfUtf8:
        return "half clean, half UTF-8";
    }
    // Reached only for a value outside the enumerators, giving an empty name.
    return {};
}

Text withTypography(std::string_view text) {
    Text out;
    // Toggles at each quote, so quotes alternate between 0x84 („) and 0x94 (”); an unpaired last
    // quote stays an opening one.
    bool open = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out += open ? '\x84' : '\x94';
            open = !open;
        } else if (text.substr(i, 3) == " - ") {
            out += " \x96 ";
            // Adding 2 here plus the loop's ++i skips all three matched bytes: "a - b" becomes "a
            // \x96 b".
            i += 2;
        } else if (text.substr(i, 3) == "...") {
            out += '\x85';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

RepairSample makeSample(SampleKind kind, std::string_view clean) {
    RepairSample s{Text(clean), {}};
    switch (kind) {
    case SampleKind::Clean:
        // Garbled equals clean, so the repair must leave such text unchanged.
        s.garbled = s.clean;
        break;
    case SampleKind::CleanTypographic:
        s.clean = withTypography(clean);
        s.garbled = s.clean;
        break;
    case SampleKind::Utf8AsWin1250:
        s.garbled = garbleUtf8AsWin1250(clean);
        break;
    case SampleKind::Utf8AsIso:
        s.garbled = garbleUtf8AsIso(clean);
        break;
    case SampleKind::IsoAsWin1250:
        s.garbled = garbleIsoAsWin1250(clean);
        break;
    case SampleKind::Cp852AsWin1250:
        s.garbled = garbleCp852AsWin1250(clean);
        break;
    case SampleKind::Entities:
        s.garbled = garbleEntities(clean);
        break;
    case SampleKind::Utf7:
        s.garbled = garbleUtf7(clean);
        break;
    case SampleKind::Utf8Twice:
        // Garbled twice, so undoing it takes two passes.
        s.garbled = garbleUtf8AsWin1250(garbleUtf8AsWin1250(clean));
        break;
    case SampleKind::HalfUtf8: {
        // Cut at the blank nearest the middle, as where a quoted mail ends.
        size_t cut = clean.size() / 2;
        // Takes the first blank at or after the middle: for "ab cd ef" (size 8) cut goes from 4 to
        // 5. With no blank, the cut stays mid-text.
        const size_t blank = clean.find(' ', cut);
        if (blank != std::string_view::npos)
            cut = blank;
        // The blank falls in the garbled half.
        s.garbled = Text(clean.substr(0, cut)) + garbleUtf8AsWin1250(clean.substr(cut));
        break;
    }
    }
    return s;
}

} // namespace velmora
