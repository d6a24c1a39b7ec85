#include "texttools/repair_steps.h"

#include "texttools/code_page_maps.h"
#include "texttools/polish_model.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <array>

namespace velmora {
namespace {

bool isTrail(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The Windows-1250 byte of a decoded code point, or 0 when the code page has
// none or it is a control character no text holds.
unsigned char win1250Byte(char32_t cp) {
    if (cp < 32)
        return cp == '\t' || cp == '\n' || cp == '\r' ? static_cast<unsigned char>(cp) : 0;
    if (cp == 127)
        return 0;
    // Of the C1 controls only the five that stand for the undefined bytes
    // (see win1250.h) have a byte; the rest map to "?".
    const unsigned char b = unicodeToWin1250(cp);
    return b == '?' && cp != '?' ? 0 : b;
}

// The length of a UTF-8 sequence that starts with `lead`, 0 for a byte that
// starts none; and the range its second byte must lie in, which rules out
// overlong forms, surrogates and code points above U+10FFFF.
struct LeadInfo {
    unsigned char length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

LeadInfo computeLeadInfo(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

const std::array<LeadInfo, 256> &leadInfos() {
    static const std::array<LeadInfo, 256> infos = [] {
        std::array<LeadInfo, 256> a{};
        for (int b = 0; b < 256; ++b)
            a[static_cast<size_t>(b)] = computeLeadInfo(static_cast<unsigned char>(b));
        return a;
    }();
    return infos;
}

char32_t leadBits(unsigned char lead, int length) {
    return lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
}

// The Windows-1250 byte of the well-formed sequence `bytes` of `length`, 0
// when it is none or decodes to nothing Windows-1250 has.
unsigned char decodeSequence(const unsigned char *bytes, const LeadInfo &info) {
    if (bytes[1] < info.low || bytes[1] > info.high)
        return 0;
    char32_t cp = leadBits(bytes[0], info.length);
    for (int k = 1; k < info.length; ++k) {
        if (!isTrail(bytes[k]))
            return 0;
        cp = (cp << 6) | (bytes[k] & 0x3F);
    }
    return cp < 0x80 ? 0 : win1250Byte(cp);
}

TextResult undoByteMap(std::string_view text, const ByteMap &map) {
    TextResult result{mapBytes(text, map), 0};
    for (size_t i = 0; i < text.size(); ++i)
        result.count += result.text[i] != text[i];
    return result;
}

constexpr size_t kMaxUtf7Digits = 128;

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::array<int8_t, 256> buildBase64Values() {
    std::array<int8_t, 256> v{};
    v.fill(-1);
    for (size_t i = 0; i < kBase64.size(); ++i)
        v[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
    return v;
}

const std::array<int8_t, 256> &base64Values() {
    static const std::array<int8_t, 256> values = buildBase64Values();
    return values;
}

// The bytes a UTF-8 trail byte can have been before ISO-8859-2 -> Windows-1250
// turned it into `g`: `g` itself when it is a C1 control (which the map keeps),
// and the ISO-8859-2 trail byte whose character Windows-1250 writes as `g`.
struct TrailOrigins {
    std::array<std::array<unsigned char, 2>, 256> byte{};
    std::array<unsigned char, 256> count{};
};

TrailOrigins buildTrailOrigins() {
    TrailOrigins t;
    const ByteMap &toWin = isoToWin1250Map();
    for (int x = 0x80; x <= 0xBF; ++x) {
        const unsigned char g = toWin[static_cast<size_t>(x)];
        if (x >= 0xA0 || g == x)
            t.byte[g][t.count[g]++] = static_cast<unsigned char>(x);
    }
    return t;
}

const TrailOrigins &trailOrigins() {
    static const TrailOrigins origins = buildTrailOrigins();
    return origins;
}

} // namespace

std::string_view garbleKindName(GarbleKind kind) {
    switch (kind) {
    case GarbleKind::Utf8AsWin1250:
        return "UTF-8 read as Windows-1250";
    case GarbleKind::Utf8AsIso:
        return "UTF-8 read as ISO-8859-2";
    case GarbleKind::IsoAsWin1250:
        return "ISO-8859-2 read as Windows-1250";
    case GarbleKind::Cp852AsWin1250:
        return "CP852 read as Windows-1250";
    case GarbleKind::Entities:
        return "numeric entities";
    case GarbleKind::Utf7:
        return "UTF-7";
    case GarbleKind::Utf8Twice:
        return "UTF-8 applied twice";
    }
    return {};
}

TextResult undoUtf8AsWin1250(std::string_view text) {
    const auto &leads = leadInfos();
    TextResult result;
    result.text.resize(text.size()); // decoding only ever shortens the text
    char *out = result.text.data();
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0xC2) {
            *out++ = static_cast<char>(in[i++]);
            continue;
        }
        const LeadInfo &info = leads[in[i]];
        if (info.length != 0 && i + info.length <= n) {
            if (const unsigned char w = decodeSequence(in + i, info)) {
                *out++ = static_cast<char>(w);
                ++result.count;
                i += info.length;
                continue;
            }
        }
        *out++ = static_cast<char>(in[i++]);
    }
    result.text.resize(static_cast<size_t>(out - result.text.data()));
    return result;
}

TextResult undoUtf8AsIso(std::string_view text) {
    const auto &leads = leadInfos();
    const TrailOrigins &origins = trailOrigins();
    const PolishModel &model = PolishModel::instance();
    TextResult result;
    result.text.resize(text.size()); // decoding only ever shortens the text
    char *const start = result.text.data();
    char *out = start;
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0xC2) {
            *out++ = static_cast<char>(in[i++]);
            continue;
        }
        const LeadInfo &info = leads[in[i]];
        // ISO-8859-2 and Windows-1250 agree on 192-255, so lead bytes came
        // through unchanged; only the trail bytes may have two origins.
        unsigned char best = 0;
        if (info.length != 0 && i + info.length <= n) {
            const unsigned char before = out == start ? '\n' : static_cast<unsigned char>(out[-1]);
            // What follows counts only when it is plain ASCII: a byte above it
            // is most likely garbled itself and says nothing of this letter.
            const unsigned char after = i + info.length < n ? in[i + info.length] : '\n';
            const bool useAfter = after < 0x80;
            int bestScore = 0;
            // Every choice of origin for each trail byte: at most 2^3.
            const int choices = 1 << (info.length - 1);
            for (int choice = 0; choice < choices; ++choice) {
                std::array<unsigned char, 4> bytes{in[i]};
                bool possible = true;
                for (int k = 1; k < info.length && possible; ++k) {
                    const unsigned char g = in[i + static_cast<size_t>(k)];
                    const int pick = (choice >> (k - 1)) & 1;
                    possible = pick < origins.count[g];
                    if (possible)
                        bytes[static_cast<size_t>(k)] = origins.byte[g][static_cast<size_t>(pick)];
                }
                if (!possible)
                    continue;
                const unsigned char w = decodeSequence(bytes.data(), info);
                if (w == 0)
                    continue;
                const int score = model.pair(before, w) + (useAfter ? model.pair(w, after) : 0);
                if (best == 0 || score > bestScore) {
                    best = w;
                    bestScore = score;
                }
            }
        }
        if (best != 0) {
            *out++ = static_cast<char>(best);
            ++result.count;
            i += info.length;
        } else {
            *out++ = static_cast<char>(in[i++]);
        }
    }
    result.text.resize(static_cast<size_t>(out - start));
    return result;
}

TextResult undoIsoAsWin1250(std::string_view text) {
    return undoByteMap(text, isoToWin1250Map());
}

TextResult undoCp852AsWin1250(std::string_view text) {
    return undoByteMap(text, cp852ToWin1250Map());
}

TextResult undoEntities(std::string_view text) {
    constexpr size_t kMaxDigits = 7;
    TextResult result;
    result.text.reserve(text.size());
    size_t pos = 0;
    while (true) {
        const size_t amp = text.find("&#", pos);
        if (amp == std::string_view::npos)
            break;
        size_t i = amp + 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        i += hex;
        const size_t digitsStart = i;
        char32_t cp = 0;
        while (i < text.size() && i - digitsStart < kMaxDigits) {
            const char c = text[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            ++i;
        }
        unsigned char w = 0;
        if (i > digitsStart && i < text.size() && text[i] == ';')
            w = win1250Byte(cp);
        result.text.append(text.substr(pos, amp - pos));
        if (w != 0) {
            result.text += static_cast<char>(w);
            ++result.count;
            pos = i + 1;
        } else {
            result.text += "&#";
            pos = amp + 2;
        }
    }
    result.text.append(text.substr(pos));
    return result;
}

TextResult undoUtf7(std::string_view text) {
    const auto &values = base64Values();
    TextResult result;
    result.text.reserve(text.size());
    size_t pos = 0;
    while (true) {
        const size_t plus = text.find('+', pos);
        if (plus == std::string_view::npos)
            break;
        result.text.append(text.substr(pos, plus - pos));
        size_t i = plus + 1;
        if (i < text.size() && text[i] == '-') {
            result.text += '+';
            pos = i + 1;
            continue;
        }
        // At most 14 bits wait between two code units, so 20 bits suffice.
        uint32_t bits = 0;
        int count = 0;
        Text decoded;
        bool valid = true;
        // A run longer than kMaxUtf7Digits is no garbled Polish text, whose
        // runs hold the few letters between two ASCII ones; stopping there
        // also keeps a text of many "+" (itself a Base64 digit) from being
        // scanned again from each of them.
        const size_t end = std::min(text.size(), i + kMaxUtf7Digits + 1);
        for (; i < end && values[static_cast<unsigned char>(text[i])] >= 0; ++i) {
            bits = (bits << 6) | static_cast<uint32_t>(values[static_cast<unsigned char>(text[i])]);
            count += 6;
            if (count >= 16) {
                count -= 16;
                const unsigned char w = win1250Byte((bits >> count) & 0xFFFF);
                bits &= (1u << count) - 1;
                valid = valid && w != 0;
                decoded += static_cast<char>(w);
            }
        }
        if (i - (plus + 1) > kMaxUtf7Digits)
            valid = false;
        if (valid && !decoded.empty() && count < 6 && bits == 0) {
            result.text += decoded;
            result.count += static_cast<int64_t>(decoded.size());
            pos = i < text.size() && text[i] == '-' ? i + 1 : i;
        } else {
            result.text += '+';
            pos = plus + 1;
        }
    }
    result.text.append(text.substr(pos));
    // "+-" alone is no sign of UTF-7: ASCII tables and plus-minus signs are
    // written that way.
    if (result.count == 0)
        result.text = Text(text);
    return result;
}

TextResult undoGarbling(GarbleKind kind, std::string_view text) {
    switch (kind) {
    case GarbleKind::Utf8AsWin1250:
        return undoUtf8AsWin1250(text);
    case GarbleKind::Utf8AsIso:
        return undoUtf8AsIso(text);
    case GarbleKind::IsoAsWin1250:
        return undoIsoAsWin1250(text);
    case GarbleKind::Cp852AsWin1250:
        return undoCp852AsWin1250(text);
    case GarbleKind::Entities:
        return undoEntities(text);
    case GarbleKind::Utf7:
        return undoUtf7(text);
    case GarbleKind::Utf8Twice:
        return undoUtf8AsWin1250(undoUtf8AsWin1250(text).text);
    }
    return {Text(text), 0};
}

} // namespace velmora
