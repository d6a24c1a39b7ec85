// The synthetic files the benchmarks measure: collections of Polish-like
// notes in Windows-1250 and garbled UTF-8 text, made from fixed seeds so
// that every machine and every run measures the same bytes.
//
// bench/run makes them once into a cache folder (the program bench_data);
// open_bench makes the index collection in a temporary folder when it is
// given none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::bench {

/// Notes in each collection.
inline constexpr int kNotes = 100'000;

/// Notes in the collection that opening a large collection is measured on.
inline constexpr int kMillionNotes = 1'000'000;

/// The string the search cases look for: a Polish pangram in Windows-1250.
/// The generators never write it (the words they use cannot make it), and
/// writeTextCollection checks that no body file holds it.
inline constexpr std::string_view kAbsentString = "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

/// The collection that opening is measured on: kNotes notes with
/// Polish-like titles and short bodies of 40 to 439 bytes (an index file of
/// about 3 MB), written as `base`.ind / `base`.txb in file order.
void writeIndexCollection(const std::string &base);

/// The collection that opening a large collection is measured on:
/// kMillionNotes notes with Polish-like titles of about 20 bytes and bodies
/// of 10 to 49 bytes (an index file of about 30 MB), in file order.
void writeMillionCollection(const std::string &base);

/// kNotes notes of Polish-like text with CR LF line ends, `bodyBytes` bytes
/// in all, the bodies in list order (as Pack leaves them). Throws
/// std::runtime_error when the body file holds kAbsentString.
void writeTextCollection(const std::string &base, int64_t bodyBytes);

/// The notes of writeTextCollection with about `bodyBytes` / 2 live bytes,
/// each body preceded by an older version of the same length that no entry
/// names: half the body file is unused, as after every note was saved
/// twice. `liveCopy` receives the live bodies alone, the bytes a pack moves.
void writeWornCollection(const std::string &base, int64_t bodyBytes, const std::string &liveCopy);

/// `bytes` bytes (to the last whole character) of Polish text in UTF-8 with
/// CR LF line ends, using only letters that Windows-1250 has: what the
/// repair of UTF-8 read as Windows-1250 meets, byte for byte.
void writeUtf8Text(const std::string &path, int64_t bytes);

/// One note, for the idle size of the command-line program.
void writeTinyCollection(const std::string &base);

} // namespace velmora::bench
