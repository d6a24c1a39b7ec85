/*
 * Turns fortune files into Windows-1250 paragraphs of Polish prose. fortuneFiles lists a folder's
 * files that have no extension, sorts them by name and deals them alternately into training and
 * testing lists. proseOf reads each file, splits it with fortuneParagraphs and keeps what
 * proseParagraphs accepts. Both filters classify bytes through polishSymbols, so they rely on its
 * numbering.
 */
#include "texttools/polish_corpus.h"

#include "base/file_util.h"
#include "texttools/polish_symbols.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velmora {
namespace {

// Symbols 52 to 69 come after a-z (0 to 51), so plain ASCII letters do not count here.
bool isPolishLetter(unsigned char c) {
    const uint8_t s = polishSymbols()[c];
    return s >= 52 && s < kSymForeignLower;
}

// Covers every letter symbol, Polish or foreign, in either case: all symbols below kSymSpace.
bool isLetterOrBlank(unsigned char c) {
    const uint8_t s = polishSymbols()[c];
    return s < kSymSpace;
}

// True when every code point of `utf8` has a Windows-1250 byte, so that the
// conversion loses nothing.
bool fitsWin1250(std::string_view utf8, std::string_view converted) {
    // utf8ToWin1250 gives "?" for what it cannot convert: the counts of "?"
    // agree exactly when nothing was lost.
    return std::count(utf8.begin(), utf8.end(), '?') ==
           std::count(converted.begin(), converted.end(), '?');
}

} // namespace

std::vector<Text> fortuneParagraphs(std::string_view utf8, size_t minimumBytes) {
    std::vector<Text> out;
    Text paragraph;
    auto finish = [&] {
        // The limit is checked on the UTF-8 bytes before conversion, so a kept paragraph can be
        // shorter than minimumBytes.
        if (paragraph.size() >= minimumBytes) {
            Text converted = utf8ToWin1250(paragraph);
            if (fitsWin1250(paragraph, converted))
                out.push_back(std::move(converted));
        }
        paragraph.clear();
    };
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        // For example, "Ala\n%\nOla\n\nkot" gives "Ala", "Ola" and "kot". Repeated separators add
        // nothing, because an empty paragraph fails the size check unless minimumBytes is 0.
        if (line.empty() || line == "%") {
            finish();
            continue;
        }
        if (!paragraph.empty())
            paragraph += kCrLf;
        paragraph += line;
    }
    finish();
    return out;
}

std::vector<Text> proseParagraphs(const std::vector<Text> &paragraphs) {
    std::vector<Text> out;
    for (const Text &p : paragraphs) {
        if (p.size() < 80)
            continue;
        size_t polish = 0, plain = 0;
        for (char ch : p) {
            const auto c = static_cast<unsigned char>(ch);
            polish += isPolishLetter(c);
            plain += isLetterOrBlank(c);
        }
        // A 100-byte paragraph needs at least 70 letter bytes, including two Polish ones.
        if (polish >= 2 && plain * 10 >= p.size() * 7)
            out.push_back(p);
    }
    return out;
}

FortuneFiles fortuneFiles(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Because the error code is passed, an unreadable folder gives an empty range instead of
    // throwing.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && !entry.path().has_extension())
            names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    FortuneFiles files;
    for (size_t i = 0; i < names.size(); ++i)
        (i % 2 == 0 ? files.training : files.testing).push_back(names[i]);
    return files;
}

std::vector<Text> proseOf(const std::vector<std::string> &files) {
    std::vector<Text> out;
    for (const std::string &file : files) {
        std::vector<Text> prose = proseParagraphs(fortuneParagraphs(readWholeFile(file)));
        std::move(prose.begin(), prose.end(), std::back_inserter(out));
    }
    return out;
}

Text snippetOf(std::string_view paragraph, size_t length) {
    if (paragraph.size() <= length)
        return Text(paragraph);
    // A start qualifies when it begins a word (at 0 or after whitespace), is not whitespace
    // itself, and its window holds a byte of 128 or more.
    auto fits = [&](size_t start) {
        if (start > 0 && !std::isspace(static_cast<unsigned char>(paragraph[start - 1])))
            return false;
        if (std::isspace(static_cast<unsigned char>(paragraph[start])))
            return false;
        const std::string_view window = paragraph.substr(start, length);
        return std::any_of(window.begin(), window.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 128; });
    };
    const size_t last = paragraph.size() - length;
    // With 100 bytes and length 40, this tries starts 50 to 60, then 0 to 49. With 50 bytes, only
    // the second loop runs, over 0 to 10.
    for (size_t start = paragraph.size() / 2; start <= last; ++start)
        if (fits(start))
            return Text(paragraph.substr(start, length));
    for (size_t start = 0; start < paragraph.size() / 2 && start <= last; ++start)
        if (fits(start))
            return Text(paragraph.substr(start, length));
    return Text(paragraph.substr(0, length));
}

} // namespace velmora
