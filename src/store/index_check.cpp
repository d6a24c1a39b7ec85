#include "store/index_check.h"

#include "base/file_util.h"

#include <algorithm>
#include <vector>

namespace velmora {
namespace {

/// Reads index lines a character at a time, so that neither a long title
/// nor a file without line ends is ever held whole.
class LineJudge {
public:
    /// Takes the next character; false once a line is not an index line.
    bool take(char c) {
        if (c == '\n' && afterCr_) { // the LF of a CR LF line end
            afterCr_ = false;
            return true;
        }
        afterCr_ = c == '\r';
        if (c == '\r') {
            const bool whole = part_ == Part::Title;
            part_ = Part::Offset;
            digits_ = 0;
            return whole;
        }
        switch (part_) {
        case Part::Offset:
        case Part::Length:
            if (c >= '0' && c <= '9') {
                ++digits_;
                return true;
            }
            if (c != ' ' || digits_ == 0)
                return false;
            part_ = part_ == Part::Offset ? Part::Length : Part::Title;
            digits_ = 0;
            return true;
        case Part::Title:
            return true;
        }
        return false;
    }

    /// At the end of the file: whether the last line, if it has no line
    /// end, is whole.
    bool finish() const { return part_ == Part::Title || (part_ == Part::Offset && digits_ == 0); }

private:
    enum class Part { Offset, Length, Title };
    Part part_ = Part::Offset;
    int64_t digits_ = 0;
    bool afterCr_ = false;
};

} // namespace

bool isIndexLine(std::string_view line) {
    LineJudge judge;
    if (line.empty() || line.find('\r') != std::string_view::npos)
        return false;
    for (char c : line) {
        if (!judge.take(c))
            return false;
    }
    return judge.take('\r');
}

bool holdsOnlyIndexLines(const std::string &path) {
    constexpr int64_t kPiece = int64_t{1} << 16;
    InputFile in(path);
    std::vector<char> buffer(static_cast<size_t>(std::min(kPiece, in.size())));
    LineJudge judge;
    for (int64_t at = 0; at < in.size();) {
        const int64_t n = std::min(kPiece, in.size() - at);
        in.readInto(at, n, buffer.data());
        at += n;
        for (int64_t i = 0; i < n; ++i) {
            if (!judge.take(buffer[static_cast<size_t>(i)]))
                return false;
        }
    }
    return judge.finish();
}

} // namespace velmora
