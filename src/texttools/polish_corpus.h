// Polish prose from the fortunes-pl package, as Windows-1250 paragraphs: the
// text the Polish model is counted from and the automatic repair is measured
// on.
//
// The package's files are split in two halves by their place in name order,
// so that the model is never measured on the text it was counted from.
#pragma once

#include "base/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// Where Debian's fortunes-pl puts its files.
inline constexpr std::string_view kFortunesPlFolder = "/usr/share/games/fortunes/pl";

/// The paragraphs of one fortune file (UTF-8): its fortunes split at the "%"
/// lines, each split at blank lines into paragraphs whose lines end in CR LF
/// (none after the last line) and lose their trailing blanks. A paragraph
/// with a character Windows-1250 lacks, or with less than `minimumBytes`
/// bytes, is left out.
std::vector<Text> fortuneParagraphs(std::string_view utf8, size_t minimumBytes = 1);

/// The paragraphs of Polish prose among `paragraphs`: at least 80 bytes,
/// two Polish letters or more, and at least seven characters in ten letters
/// or blanks (dialogue in chat logs, code and lists fail that).
std::vector<Text> proseParagraphs(const std::vector<Text> &paragraphs);

struct FortuneFiles {
    std::vector<std::string> training; // files at even places in name order
    std::vector<std::string> testing;  // files at odd places
};

/// The fortune files of `folder` (names without an extension), split in
/// halves; both are empty when the folder cannot be read.
FortuneFiles fortuneFiles(const std::string &folder = std::string(kFortunesPlFolder));

/// The prose paragraphs of `files`, in order.
std::vector<Text> proseOf(const std::vector<std::string> &files);

/// A `length`-byte stretch of `paragraph` that starts at a word and holds a
/// letter outside ASCII, looked for from the middle of the paragraph on,
/// then from its start; the first `length` bytes when there is none.
Text snippetOf(std::string_view paragraph, size_t length = 40);

} // namespace velmora
