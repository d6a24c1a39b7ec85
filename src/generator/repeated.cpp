// Generator: repeated variables ("??=" pattern "!" stem sort (separator)
// insert start/range), which merge a pattern note with every data note of a
// group.
#include "generator/generator.h"

#include "base/errors.h"
#include "base/failure.h"
#include "base/file_util.h"
#include "base/read_number.h"
#include "generator/text_split.h"
#include "store/title_lookup.h"
#include "texttools/char_tables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora {
namespace {

struct SortKeySpec {
    int parameter = 0;
    bool descending = false;
    int width = 0; // 0: none
};

enum class SeparatorKind { Flat, Lines };

} // namespace

struct Generator::RepArguments {
    Text pattern;
    Text stem;
    std::vector<SortKeySpec> keys;
    SeparatorKind kind = SeparatorKind::Lines;
    Text separator = "\r\n\r\n";
    Text insert;
    int64_t start = 0;
    int64_t range = 1;
};

namespace {

std::vector<SortKeySpec> parseSortKeys(std::string_view word) {
    std::vector<SortKeySpec> keys;
    size_t from = 0;
    while (true) {
        const size_t comma = word.find(',', from);
        const std::string_view key = word.substr(from, comma - from);
        SortKeySpec spec;
        const int64_t number = roundHalfEven(readNumber(key));
        spec.descending = number < 0 || (number == 0 && key.find('-') != std::string_view::npos);
        // Clamped before the sign is dropped: the most negative number has no
        // positive counterpart.
        spec.parameter = static_cast<int>(std::llabs(std::clamp<int64_t>(number, -1023, 1023)));
        const size_t n = key.find_first_of("nN");
        if (n != std::string_view::npos) {
            const double width = std::trunc(readNumber(key.substr(n + 1)));
            if (width >= 1 && width <= 15)
                spec.width = static_cast<int>(width);
        }
        keys.push_back(spec);
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return keys;
}

} // namespace

Generator::RepArguments Generator::parseRepArguments(std::string_view RX) {
    RepArguments args;
    args.pattern = Text(GetVariableName(RX));
    std::string_view wordBuffer;
    if (args.pattern.size() < RX.size()) {
        wordBuffer = RX.substr(args.pattern.size() + 1);
        const size_t first = wordBuffer.find_first_not_of(' ');
        wordBuffer.remove_prefix(first == std::string_view::npos ? wordBuffer.size() : first);
    }
    const std::string_view stem = TakeNextWord(wordBuffer);
    args.stem = stem.empty() ? args.pattern : Text(stem);
    std::string_view separatorWord = TakeNextWord(wordBuffer);
    if (!separatorWord.empty() && separatorWord.front() != '(') {
        args.keys = parseSortKeys(separatorWord);
        separatorWord = TakeNextWord(wordBuffer);
    }
    const bool enclosed =
        separatorWord.size() >= 2 && separatorWord.front() == '(' && separatorWord.back() == ')';
    const std::string_view inside =
        enclosed ? separatorWord.substr(1, separatorWord.size() - 2) : std::string_view();
    if (!inside.empty()) {
        switch (inside.front()) {
        case '0':
            args.kind = SeparatorKind::Flat;
            args.separator = " ";
            break;
        case '1':
            args.separator = "\r\n";
            break;
        case '2':
            args.separator = "\r\n\r\n";
            break;
        case '3':
            args.separator = "\r\n\r\n\r\n";
            break;
        default:
            args.kind = SeparatorKind::Flat;
            args.separator = Text(inside);
            break;
        }
    }
    args.insert = Text(TakeNextWord(wordBuffer));
    const std::string_view startRange = TakeNextWord(wordBuffer);
    const size_t slash = startRange.find('/');
    args.start = roundHalfEven(readNumber(startRange.substr(0, slash)));
    args.range = slash == std::string_view::npos
                     ? 1
                     : roundHalfEven(readNumber(startRange.substr(slash + 1)));
    args.start = std::max<int64_t>(args.start, 0);
    args.range = std::max<int64_t>(args.range, 1);
    return args;
}

void Generator::cutParameters(std::string_view body, const RepArguments &args,
                              std::vector<Text> &paramValues) const {
    const std::string_view separator = args.separator;
    if (args.kind == SeparatorKind::Flat) {
        Text flat = Comments_GetRid_All(body);
        for (char &c : flat) {
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        }
        std::string_view rest = flat;
        auto dropLeadingBlanks = [&rest] {
            const size_t first = rest.find_first_not_of(' ');
            rest.remove_prefix(first == std::string_view::npos ? rest.size() : first);
        };
        dropLeadingBlanks();
        while (!rest.empty()) {
            const size_t at = rest.find(separator);
            if (at == std::string_view::npos) {
                paramValues.emplace_back(rest);
                break;
            }
            paramValues.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + separator.size());
            dropLeadingBlanks();
        }
        return;
    }
    std::string_view rest = body;
    while (!rest.empty()) {
        const size_t at = rest.find(separator);
        if (at != std::string_view::npos) {
            paramValues.push_back(Comments_GetRid_All(rest.substr(0, at)));
            rest.remove_prefix(at + separator.size());
            continue;
        }
        if (rest.find_first_not_of(' ') == std::string_view::npos)
            break;
        paramValues.push_back(Comments_GetRid_All(rest));
        break;
    }
}

Text Generator::sortKey(const RepArguments &args, const std::vector<Text> &paramValues) const {
    const CharTables &tables = charTables();
    Text key;
    for (const SortKeySpec &spec : args.keys) {
        Text text = static_cast<size_t>(spec.parameter) < paramValues.size()
                        ? paramValues[static_cast<size_t>(spec.parameter)]
                        : Text(" ");
        if (spec.width > 0) {
            text = Text(trimBlanks(text));
            if (static_cast<int>(text.size()) < spec.width)
                text.insert(0, static_cast<size_t>(spec.width) - text.size(), ' ');
        }
        for (char ch : text) {
            const auto code = static_cast<unsigned char>(ch);
            if (code == 0)
                throw Failure(kInvalidCallError);
            int w = tables.sortWeight(code);
            if (spec.descending)
                w = 167 - w;
            key += static_cast<char>('A' + w / 16);
            key += static_cast<char>('A' + w % 16);
        }
    }
    return key;
}

/// A pattern cut at its insert note: the pieces before the insert, the
/// insert note's (repeated for each group of parameters), and the rest.
struct Generator::RepTemplate {
    std::vector<TemplatePiece> head, insert, tail;
    bool hasInsert = false;
};

Text Generator::expandNested(Text pattern) {
    if (pattern.find("?\?=") == Text::npos)
        return pattern;
    Text expanded;
    std::string_view rest = pattern;
    size_t found;
    while ((found = rest.find("?\?=")) != std::string_view::npos && repDepth_ < kMaxRepDepth) {
        expanded += rest.substr(0, found);
        rest.remove_prefix(found + 3);
        const size_t lineEnd = rest.find(kCrLf);
        const std::string_view nested = rest.substr(0, lineEnd);
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 2);
        expanded += GetRepVariable(nested);
        checkLineSize(expanded.size());
    }
    expanded += rest;
    return expanded;
}

Generator::RepTemplate Generator::cutTemplate(const Text &pattern, const RepArguments &args) {
    RepTemplate t;
    const size_t insertAt = args.insert.empty() ? Text::npos : pattern.find(args.insert);
    if (insertAt == Text::npos) {
        StoreParameters(t.tail, pattern);
        return t;
    }
    t.hasInsert = true;
    StoreParameters(t.head, std::string_view(pattern).substr(0, insertAt));
    const size_t lineEnd = pattern.find(kCrLf, insertAt);
    const std::string_view tailText =
        lineEnd == Text::npos ? std::string_view() : std::string_view(pattern).substr(lineEnd + 2);
    const int insertPos = TitleFind(store_.index(), args.insert, 0);
    if (insertPos >= 0)
        StoreParameters(t.insert, noteWithoutComments(insertPos));
    else
        t.hasInsert = false; // no insert note: nothing is repeated, nothing warned
    StoreParameters(t.tail, tailText);
    return t;
}

Text Generator::mergeDataNotes(const RepTemplate &t, const RepArguments &args, int firstSearch) {
    const NoteIndex &index = store_.index();
    const bool sorting = !args.keys.empty();
    Text result;
    std::vector<Text> keys;
    std::vector<std::pair<size_t, size_t>> parts; // start and length in `result`
    std::vector<Text> paramValues;
    const platform::FileLock lock = store_.lockUnchanged(); // see noteWithoutComments
    InputFile body(store_.txbPath());
    // Checked as it grows: a run stops here rather than hold more than it
    // may write.
    auto merge = [&](const std::vector<TemplatePiece> &pieces, int64_t modify) {
        for (const TemplatePiece &piece : pieces) {
            result += piece.reference
                          ? GetThisParameter(piece.text, modify, args.start, paramValues)
                          : piece.text;
            checkLineSize(result.size());
        }
    };
    for (int pos = TitleSearch(index, args.stem, firstSearch); pos >= 0;
         pos = TitleSearch(index, args.stem, pos + 1)) {
        const Text title(index.titleAt(pos));
        paramValues.clear();
        paramValues.push_back(title.substr(std::min(args.stem.size(), title.size())));
        cutParameters(store_.GetOneText(body, pos), args, paramValues);
        const int64_t paramCount = static_cast<int64_t>(paramValues.size()) - 1;
        if (sorting)
            keys.push_back(sortKey(args, paramValues));
        const size_t partStart = result.size();

        merge(t.head, 0);
        if (t.hasInsert) {
            const int64_t spare = paramCount - args.start;
            // Whole groups only, rounded towards minus infinity. The start and
            // the range may be near the 64-bit limits, so nothing is added to
            // them: the remainder tells both the rounding and the rest.
            const int64_t rest = spare % args.range;
            const int64_t groups = spare / args.range - (rest < 0 ? 1 : 0);
            for (int64_t l = 0; l < groups; ++l)
                merge(t.insert, l * args.range);
            if (rest != 0)
                runLog_.ShowWarningAndLog("Ignored last parameters in: " + title,
                                          paramValues.back());
        }
        merge(t.tail, 0);
        result += kCrLf;
        if (sorting)
            parts.emplace_back(partStart, result.size() - partStart);
    }
    if (sorting)
        result = sortedParts(result, keys, parts);
    return result;
}

Text Generator::sortedParts(const Text &result, const std::vector<Text> &keys,
                            const std::vector<std::pair<size_t, size_t>> &parts) {
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    Text sorted;
    sorted.reserve(result.size());
    for (size_t i : order)
        sorted.append(result, parts[i].first, parts[i].second);
    if (sorted.size() != result.size())
        dialogs_.message("Warning: \n" + std::to_string(result.size()) + " = " +
                         std::to_string(sorted.size()));
    return sorted;
}

Text Generator::GetRepVariable(std::string_view RX) {
    ++repDepth_;
    const RepArguments args = parseRepArguments(RX);
    const int patternPos = TitleFind(store_.index(), args.pattern, 0);
    if (patternPos < 0) {
        ++errorCount_;
        return "\r\n\r\n!!: " + Text(RX) + "\r\n";
    }
    // Nested repeated variables, up to the depth limit for this line.
    const Text pattern = expandNested(noteWithoutComments(patternPos));
    if (pattern.empty())
        return {};
    const RepTemplate t = cutTemplate(pattern, args);
    // The data notes, in list order; a stem equal to the pattern's title
    // starts after the pattern note.
    const int firstSearch = args.stem == args.pattern ? patternPos + 1 : 0;
    return mergeDataNotes(t, args, firstSearch);
}

} // namespace velmora
