/*
 * Builds each Failure text by plain concatenation, starting from message() or the number and
 * description. Only the box text with a path and the velmora-cli report convert anything, in
 * opposite directions: the box turns the UTF-8 path into Windows-1250, and the report turns the
 * Windows-1250 title into UTF-8.
 */
#include "texttools/failure_text.h"

#include "texttools/win1250.h"

namespace velmora {

Text failureBoxText(const Failure &f) {
    Text text = f.message();
    if (!f.path.empty())
        text += "\n" + utf8ToWin1250(f.path);
    return text;
}

Text failureBoxText(const Failure &f, std::string_view about) {
    Text text = f.message();
    text += '\n';
    text += about;
    return text;
}

Text failureBoxTextAfter(std::string_view heading, const Failure &f) {
    Text text(heading);
    text += '\n';
    text += std::to_string(f.number);
    text += ' ';
    text += f.description;
    return text;
}

Text failureErrorBoxText(const Failure &f) {
    return "Error " + std::to_string(f.number) + "\n" + f.description;
}

Text failureLogText(const Failure &f, std::string_view text, std::string_view detail) {
    Text record = "=!! " + f.message();
    // Each of the three lines gets its own CR LF before it, so an empty `text` or `detail` still
    // leaves an empty line in the record.
    for (std::string_view line : {text, detail, std::string_view("!!!")}) {
        record += kCrLf;
        record += line;
    }
    record += kCrLf;
    return record;
}

std::string failureCliText(const Failure &f, bool raw) {
    std::string report = "velmora-cli: " + f.message() + "\n";
    if (!f.path.empty())
        report += f.path + "\n";
    if (!f.title.empty())
        report += (raw ? f.title : win1250ToUtf8(f.title)) + "\n";
    return report;
}

} // namespace velmora
