#include "bench_data.h"

#include "store/index_line.h"
#include "texttools/title_order.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace velmora::bench {
namespace {

using Rng = std::mt19937;

// rng() % n rather than a distribution: the standard leaves the
// distributions' results to the library, and the files must not change
// with it.
size_t pick(Rng &rng, size_t n) {
    return rng() % n;
}

/// A Polish-like title of one to four words, with the Polish letters of
/// Windows-1250 in both cases so that the sort meets them often.
Text titleWord(Rng &rng) {
    static const char *const syllables[] = {
        "prz",      "sz",   "cz",   "ch",    "rz",   "ka",   "to", "\xB3\xF3", "\xB9",
        "\xEA",     "\x9C", "\xBF", "\x9F",  "\xE6", "\xF1", "ma", "no",       "wie",
        "\xA3\xF3", "\x8C", "\xAF", "\xA5",  "Ka",   "Mi",   "do", "la",       "gr",
        "zy",       "wa",   "mo",   "\xB3y", "si",   "pi",   "ro", "be",       "St",
    };
    Text w;
    for (int n = 2 + static_cast<int>(pick(rng, 3)); n > 0; --n)
        w += syllables[pick(rng, std::size(syllables))];
    return w;
}

Text title(Rng &rng) {
    Text t = titleWord(rng);
    for (int n = static_cast<int>(pick(rng, 4)); n > 0; --n)
        t += ' ' + titleWord(rng);
    return t;
}

/// A longer title of two to four words, as in a collection of many notes.
Text longTitle(Rng &rng) {
    Text t = titleWord(rng);
    for (int n = 1 + static_cast<int>(pick(rng, 3)); n > 0; --n)
        t += ' ' + titleWord(rng);
    return t;
}

/// Words of Polish-like running text, lower case. No syllable holds the
/// letter "\x9F" (z with acute), so no text made of them can hold
/// kAbsentString.
std::vector<Text> wordPool(Rng &rng) {
    static const char *const onsets[] = {
        "",   "b",  "c",  "d",  "g",  "k",  "l",    "m",    "n",    "p",    "r",    "s",
        "t",  "w",  "z",  "ch", "cz", "sz", "rz",   "dz",   "prz",  "st",   "gr",   "kr",
        "tr", "dr", "wi", "pi", "mi", "bi", "\xB3", "\x9C", "\xBF", "\xE6", "\xF1", "j",
    };
    static const char *const vowels[] = {"a",    "e",    "i",    "o",  "u",  "y",
                                         "\xB9", "\xEA", "\xF3", "ie", "ia", "o"};
    static const char *const codas[] = {"",     "",         "",   "",     "n",  "m", "k",
                                        "\xE6", "\x9C\xE6", "ch", "\xB3", "st", "r", "j"};
    std::vector<Text> words;
    for (int i = 0; i < 20000; ++i) {
        Text w;
        for (int n = 1 + static_cast<int>(pick(rng, 3)); n > 0; --n) {
            w += onsets[pick(rng, std::size(onsets))];
            w += vowels[pick(rng, std::size(vowels))];
        }
        w += codas[pick(rng, std::size(codas))];
        words.push_back(std::move(w));
    }
    return words;
}

/// Running text: sentences of words, commas now and then, lines of at most
/// about 72 bytes ended by CR LF, and an empty line between paragraphs.
class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : rng_(seed), words_(wordPool(rng_)) {}

    /// Exactly `length` bytes of text (the last word may be cut).
    Text make(size_t length) {
        Text out;
        out.reserve(length + 80);
        size_t lineStart = 0;
        bool sentenceStart = true;
        while (out.size() < length) {
            Text word = words_[pick(rng_, words_.size())];
            if (sentenceStart && word[0] >= 'a' && word[0] <= 'z')
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            sentenceStart = false;
            if (pick(rng_, 9) == 0) {
                word += '.';
                sentenceStart = true;
            } else if (pick(rng_, 12) == 0) {
                word += ',';
            }
            if (out.size() - lineStart + word.size() > 72) {
                out += pick(rng_, 8) == 0 ? "\r\n\r\n" : "\r\n";
                lineStart = out.size();
            } else if (out.size() != lineStart) {
                out += ' ';
            }
            out += word;
        }
        out.resize(length);
        return out;
    }

    Rng &rng() { return rng_; }

private:
    Rng rng_;
    std::vector<Text> words_;
};

/// A file written a megabyte at a time, as Pack writes a packed body file.
/// How a file was written shapes its pages in the system's cache (a file
/// written in small or unaligned pieces keeps small pages, which every
/// later read pays for), and a packed body file, or one read back from
/// disk, has large ones.
class ChunkedFile {
public:
    explicit ChunkedFile(std::string path)
        : path_(std::move(path)), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot write " + path_);
        buffer_.reserve(kChunk * 2);
    }
    ~ChunkedFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ChunkedFile &operator<<(std::string_view data) {
        buffer_ += data;
        if (buffer_.size() >= kChunk) {
            // Whole megabytes only, so that every write starts on a
            // megabyte of the file.
            const size_t whole = buffer_.size() / kChunk * kChunk;
            writeOut(std::string_view(buffer_).substr(0, whole));
            buffer_.erase(0, whole);
        }
        return *this;
    }
    void close() {
        writeOut(buffer_);
        buffer_.clear();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw std::runtime_error("cannot write " + path_);
    }

private:
    static constexpr size_t kChunk = size_t{1} << 20;
    void writeOut(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n <= 0)
                throw std::runtime_error("cannot write " + path_);
            data.remove_prefix(static_cast<size_t>(n));
        }
    }

    std::string path_;
    int fd_;
    std::string buffer_;
};

void writeFile(const std::string &path, std::string_view data) {
    ChunkedFile out(path);
    out << data;
    out.close();
}

/// kNotes titles, sorted as the note list sorts them.
std::vector<Text> sortedTitles(Rng &rng) {
    std::vector<Text> titles;
    titles.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i)
        titles.push_back(title(rng));
    std::stable_sort(titles.begin(), titles.end(),
                     [](const Text &a, const Text &b) { return titleLess(a, b); });
    return titles;
}

/// Body lengths spread evenly around `average`, from a fifth of it to
/// nine fifths.
size_t bodyLength(Rng &rng, int64_t average) {
    const auto low = static_cast<size_t>(average / 5);
    return low + pick(rng, static_cast<size_t>(average * 8 / 5) + 1);
}

void checkAbsent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string chunk(size_t{1} << 22, '\0');
    std::string carry;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::string piece = carry + chunk.substr(0, static_cast<size_t>(in.gcount()));
        if (piece.find(kAbsentString) != std::string::npos)
            throw std::runtime_error(path + " holds the string the search cases look for");
        carry = piece.substr(piece.size() - std::min(piece.size(), kAbsentString.size()));
    }
}

} // namespace

void writeIndexCollection(const std::string &base) {
    Rng rng(20261213);
    Text pattern;
    for (int i = 0; i < 600; ++i)
        pattern += static_cast<char>(i % 7 == 6 ? '\r' : i % 7 == 0 ? '\n' : 'a' + i % 26);

    ChunkedFile index(base + ".ind");
    ChunkedFile body(base + ".txb");
    int64_t offset = 0;
    for (int i = 0; i < kNotes; ++i) {
        const Text t = title(rng);
        const int64_t length = 40 + static_cast<int64_t>(rng() % 400);
        index << formatIndexLine({offset, length, t});
        body << std::string_view(pattern).substr(rng() % 100, static_cast<size_t>(length));
        offset += length;
    }
    index.close();
    body.close();
}

void writeMillionCollection(const std::string &base) {
    Rng rng(20261217);
    Text pattern;
    for (int i = 0; i < 200; ++i)
        pattern += static_cast<char>(i % 9 == 8 ? '\r' : i % 9 == 0 ? '\n' : 'a' + i % 26);

    ChunkedFile index(base + ".ind");
    ChunkedFile body(base + ".txb");
    int64_t offset = 0;
    for (int i = 0; i < kMillionNotes; ++i) {
        const Text t = longTitle(rng);
        const int64_t length = 10 + static_cast<int64_t>(rng() % 40);
        index << formatIndexLine({offset, length, t});
        body << std::string_view(pattern).substr(rng() % 100, static_cast<size_t>(length));
        offset += length;
    }
    index.close();
    body.close();
}

void writeTextCollection(const std::string &base, int64_t bodyBytes) {
    TextMaker maker(20261214);
    const std::vector<Text> titles = sortedTitles(maker.rng());
    ChunkedFile index(base + ".ind");
    ChunkedFile body(base + ".txb");
    int64_t offset = 0;
    for (const Text &t : titles) {
        const Text text = maker.make(bodyLength(maker.rng(), bodyBytes / kNotes));
        index << formatIndexLine({offset, static_cast<int64_t>(text.size()), t});
        body << text;
        offset += static_cast<int64_t>(text.size());
    }
    index.close();
    body.close();
    checkAbsent(base + ".txb");
}

void writeWornCollection(const std::string &base, int64_t bodyBytes, const std::string &liveCopy) {
    TextMaker maker(20261215);
    const std::vector<Text> titles = sortedTitles(maker.rng());
    ChunkedFile index(base + ".ind");
    ChunkedFile body(base + ".txb");
    ChunkedFile live(liveCopy);
    int64_t offset = 0;
    for (const Text &t : titles) {
        const size_t length = bodyLength(maker.rng(), bodyBytes / 2 / kNotes);
        const Text older = maker.make(length);
        const Text text = maker.make(length);
        body << older << text;
        live << text;
        index << formatIndexLine(
            {offset + static_cast<int64_t>(length), static_cast<int64_t>(length), t});
        offset += 2 * static_cast<int64_t>(length);
    }
    index.close();
    body.close();
    live.close();
}

void writeUtf8Text(const std::string &path, int64_t bytes) {
    TextMaker maker(20261216);
    ChunkedFile out(path);
    int64_t written = 0;
    while (written < bytes) {
        Text utf8 = win1250ToUtf8(maker.make(1 << 16));
        if (written + static_cast<int64_t>(utf8.size()) > bytes) {
            size_t cut = static_cast<size_t>(bytes - written);
            // Never end inside a character: back up over continuation bytes.
            while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
                --cut;
            utf8.resize(cut);
            if (utf8.empty())
                break;
        }
        out << utf8;
        written += static_cast<int64_t>(utf8.size());
    }
    out.close();
}

void writeTinyCollection(const std::string &base) {
    const Text text = "Mleko, chleb.";
    writeFile(base + ".ind", formatIndexLine({0, static_cast<int64_t>(text.size()), "Zakupy"}));
    writeFile(base + ".txb", text);
}

} // namespace velmora::bench
