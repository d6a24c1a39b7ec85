// Reading a work file in pieces gives the lines that splitting it whole
// gives, wherever the pieces end.
#include "generator/work_file_reader.h"

#include "base/failure.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

std::vector<std::string> readLines(const std::string &path, size_t piece) {
    WorkFileReader reader(path, piece);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> splitWhole(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    return lines;
}

TEST(WorkFileReaderTest, LinesAreThoseOfTheWholeFileWhereverAPieceEnds) {
    const std::string texts[] = {
        // empty, and a single line with and without its end
        "",
        "a",
        "a\r",
        "a\r\n",
        "\r",
        "\r\n",
        // CR and CR LF end lines; a lone LF belongs to its line
        "a\rb",
        "a\r\nb\r\n",
        "x\ny\r\nz\n",
        "\n\r\n\n",
        // empty lines, and a CR that a piece may split from its LF
        "\r\r\n\r\n\r",
        "ab\r\ncd\r\r\nef\rgh\r\n\r\nij",
        // a line far longer than a piece
        std::string(1000, 'q') + "\r\n" + std::string(999, 'w'),
    };
    TempFolder folder;
    const std::string path = folder.file("Velmora0.tmp");
    for (const std::string &text : texts) {
        writeFile(path, text);
        for (size_t piece : {1, 2, 3, 5, 64, 4096}) {
            SCOPED_TRACE(testing::Message()
                         << "text " << testing::PrintToString(text) << ", piece " << piece);
            EXPECT_EQ(readLines(path, piece), splitWhole(text));
        }
        EXPECT_EQ(countLines(text), static_cast<int64_t>(splitLines(text).size()));
    }
}

TEST(WorkFileReaderTest, AMissingFileIsAFailureThatNamesIt) {
    TempFolder folder;
    const std::string path = folder.file("Velmora1.tmp");
    try {
        WorkFileReader reader(path);
        FAIL() << "opened a missing file";
    } catch (const Failure &f) {
        EXPECT_EQ(f.path, path);
    }
}

} // namespace
} // namespace velmora::test
