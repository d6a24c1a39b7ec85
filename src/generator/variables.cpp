// Generator: variables ("??-" title "!"), the date and the time.
#include "generator/generator.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "generator/text_split.h"
#include "store/title_lookup.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"

#include <algorithm>

namespace velmora {

Text GeneratorReport::caption() const {
    Text text = std::to_string(runs);
    if (errorCount != 0)
        text += "/" + std::to_string(errorCount);
    return text;
}

unsigned GeneratorReport::color() const {
    if (runs > Generator::kMaxRuns || outcome == Outcome::Cancelled)
        return 0xFFC0C0;
    return errorCount != 0 ? 0xC0FFFF : 0xC0FFC0;
}

Generator::Generator(const NoteStore &store, Dialogs &dialogs, const Clock &clock, RunLog &runLog,
                     bool keepWorkFiles)
    : store_(store), dialogs_(dialogs), clock_(clock), runLog_(runLog),
      keepWorkFiles_(keepWorkFiles) {}

std::string_view Generator::GetVariableName(std::string_view X) {
    return X.substr(0, X.find('!'));
}

Text Generator::noteWithoutComments(int pos) {
    // Refused when another program changed the files since the list that
    // gave `pos` was read.
    const platform::FileLock lock = store_.lockUnchanged();
    InputFile body(store_.txbPath());
    return Comments_GetRid_All(store_.GetOneText(body, pos));
}

Text Generator::GetThisVariable(std::string_view V) {
    const int pos = TitleFind(store_.index(), V, 0);
    if (pos < 0) {
        ++errorCount_;
        return "\r\n\r\n!!: ?\?-" + Text(V) + "\r\n";
    }
    try {
        return namingNote(Text(V), [&] { return noteWithoutComments(pos); });
    } catch (const Failure &f) {
        dialogs_.message(failureBoxText(f, "When getting: " + f.title), MessageIcon::Exclamation);
        return {};
    }
}

Text Generator::ReplaceVariables(std::string_view RecIn) {
    Text result;
    replaceVariablesInto(RecIn, [&result](std::string_view piece) { result += piece; });
    return result;
}

void Generator::replaceVariablesInto(std::string_view RecIn,
                                     const std::function<void(std::string_view)> &put) {
    std::string_view rest = RecIn;
    for (size_t found; (found = rest.find("??")) != std::string_view::npos;) {
        put(rest.substr(0, found));
        rest.remove_prefix(found + 2);
        const char next = rest.empty() ? '\0' : rest.front();
        if (next == '-') {
            const std::string_view span = GetVariableName(rest.substr(1));
            const std::string_view name = trimBlanks(span);
            if (!name.empty()) {
                put(GetThisVariable(name));
                // The "-", the span and the "!" after it, when there is one.
                rest.remove_prefix(std::min(rest.size(), 1 + span.size() + 1));
                continue;
            }
        } else if (next == 'D') {
            put(clock_.now().dateText());
            rest.remove_prefix(1);
            continue;
        } else if (next == 'T') {
            put(clock_.now().timeText());
            rest.remove_prefix(1);
            continue;
        }
        put("??");
    }
    put(rest);
}

bool Generator::OverwriteRefused(const Text &name) {
    if (!fileExists(win1250ToUtf8(name)))
        return false;
    return dialogs_.message("File: " + name + "\nalready exists.\nOverwrite?",
                            MessageIcon::Question, MessageButtons::YesNo) == DialogAnswer::No;
}

} // namespace velmora
