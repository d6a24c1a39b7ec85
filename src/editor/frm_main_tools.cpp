// FrmMain: the text tools. The Convert menu, the line tools, Find, the
// character codes and the Polish letters typed with Alt; the work itself is
// done by the core's text tools.
#include "editor/frm_main.h"

#include "texttools/code_pages.h"
#include "texttools/line_tools.h"
#include "texttools/repair.h"
#include "texttools/repair_auto.h"
#include "texttools/tool_messages.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QCursor>
#include <QKeyEvent>

namespace velmora::editor {
namespace {

// Both input boxes of cmdChInp_Click, the first prompt and the retry prompt, share this caption.
constexpr const char *kCharInputTitle = "Ascii Code Manual Input";

} // namespace

// The item lambda only creates and names actions; all connections are made once every action
// exists. Each convert action reads the whole current text when it fires and hands its TextResult
// to finishTextCommand.
void FrmMain::createConvertMenu() {
    mnuConvert = new QMenu("Convert", this);
    mnuConvert->setObjectName("mnuConvert");
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    mnuConvertWI = item(mnuConvert, "mnuConvertWI", "Win -> Iso");
    mnuConvertIW = item(mnuConvert, "mnuConvertIW", "Iso -> Win");
    mnuConvertFixAa = item(mnuConvert, "mnuConvertFixAa", "Fix Aa");
    mnuKrzaczki = mnuConvert->addMenu("Krzaczki");
    mnuKrzaczki->setObjectName("mnuKrzaczki");
    // In a Qt caption a single & marks the mnemonic letter, so && shows one literal ampersand,
    // while "&auto" below makes "a" the mnemonic.
    mnuKrzaczkiUni = item(mnuKrzaczki, "mnuKrzaczkiUni", "UniCode &&#261;");
    mnuKrzaczkiUtf7 = item(mnuKrzaczki, "mnuKrzaczkiUtf7", "utf-7 +AOU-");
    mnuKrzaczkiUtf8 = item(mnuKrzaczki, "mnuKrzaczkiUtf8", ui::toQString("utf-8 \xC4\x87"));
    mnuKrzaczkiAuto = item(mnuKrzaczki, "mnuKrzaczkiAuto", "&auto");
    mnuConvert1313 = item(mnuConvert, "mnuConvert1313", "13 13");
    mnuConvertLcase = item(mnuConvert, "mnuConvertLcase", "Lcase");
    mnuConvertUcase = item(mnuConvert, "mnuConvertUcase", "Ucase");
    mnuReplace = item(mnuConvert, "mnuReplace", "Replace");

    // Builds a slot from a tool and its count message. The text is read from the active area when
    // the action fires, not when the menu is built.
    auto convert = [this](TextResult (*tool)(std::string_view), const char *message) {
        return
            [this, tool, message] { finishTextCommand(tool(activeTextArea()->text()), message); };
    };
    connect(mnuConvertWI, &QAction::triggered, this, convert(convertWinToIso, kCharactersReplaced));
    connect(mnuConvertIW, &QAction::triggered, this, convert(convertIsoToWin, kCharactersReplaced));
    connect(mnuConvertFixAa, &QAction::triggered, this, convert(fixAa, kCharactersReplaced));
    connect(mnuKrzaczkiUni, &QAction::triggered, this,
            convert(repairEntities, kCharactersConverted));
    connect(mnuKrzaczkiUtf7, &QAction::triggered, this, convert(repairUtf7, kStringsConverted));
    connect(mnuKrzaczkiUtf8, &QAction::triggered, this, convert(repairUtf8, kCharactersConverted));
    connect(mnuKrzaczkiAuto, &QAction::triggered, this, &FrmMain::mnuKrzaczkiAuto_Click);
    connect(mnuConvert1313, &QAction::triggered, this, &FrmMain::mnuConvert1313_Click);
    connect(mnuConvertLcase, &QAction::triggered, this, [this] { ConvertCase(0); });
    connect(mnuConvertUcase, &QAction::triggered, this, [this] { ConvertCase(1); });
    connect(mnuReplace, &QAction::triggered, this, &FrmMain::mnuReplace_Click);
}

void FrmMain::cmdConvert_Click() {
    mnuConvert->popup(QCursor::pos());
}

// The line tools go through runWithWait, which passes an empty message, so they end without a
// count box.
void FrmMain::cmdStrip_Click() {
    runWithWait(stripQuoteMarks);
}

void FrmMain::cmdLeading_Click() {
    runWithWait(trimLines);
}

void FrmMain::cmdParg_Click() {
    runWithWait(reflowParagraphs);
}

// The whole text is replaced in one replaceAllAsEdit call, even when the tool changed only a few
// characters. An empty message means no box; `message` must not be null.
void FrmMain::finishTextCommand(const TextResult &result, const char *message) {
    activeTextArea()->replaceAllAsEdit(result.text);
    activeTextArea()->setFocus();
    if (*message)
        dialogs_.message(countMessage(result.count, message), MessageIcon::Information);
}

// The text is copied before the placeholder goes in, because afterwards the area holds only
// "Wait...". repaint() draws the placeholder before the tool runs. A count of 0 and an empty
// message suppress the result box.
void FrmMain::runWithWait(Text (*tool)(std::string_view)) {
    const Text text = activeTextArea()->text();
    activeTextArea()->replaceAllAsEdit("Wait...");
    repaint();
    finishTextCommand({tool(text), 0}, "");
}

// Does nothing without a selection. Only the range start..start+length is converted. The selection
// is set again afterwards, because replacing the whole text does not keep it.
void FrmMain::ConvertCase(int N) {
    ui::NoteTextArea *area = activeTextArea();
    const int64_t start = area->selectionStart();
    const int64_t length = area->selectionLength();
    if (length == 0)
        return;
    area->replaceAllAsEdit(velmora::ConvertCase(area->text(), N, static_cast<size_t>(start),
                                                static_cast<size_t>(length)));
    area->setSelection(start, length);
    area->setFocus();
}

// The automatic repair works on the selection, or on the whole text when
// nothing is selected, and writes back only what it changed, as one edit.
void FrmMain::mnuKrzaczkiAuto_Click() {
    ui::NoteTextArea *area = activeTextArea();
    const Text text = area->text();
    const auto start = static_cast<size_t>(area->selectionStart());
    const auto length = static_cast<size_t>(area->selectionLength());
    // `part` views into the local copy `text`, which outlives it. Example: text "abcdef",
    // selection start 2, length 3, gives part "cde"; a repair to "XY" writes back "ab" + "XY" +
    // "f" and selects 2..4.
    const std::string_view part =
        length > 0 ? std::string_view(text).substr(start, length) : std::string_view(text);
    const AutoRepair repair = RepairAuto(part);
    // The text is rewritten only when the repair undid something; the message below is shown in
    // every case.
    if (!repair.undone.empty()) {
        if (length > 0) {
            area->replaceAllAsEdit(text.substr(0, start) + repair.text +
                                   text.substr(start + length));
            area->setSelection(static_cast<int64_t>(start),
                               static_cast<int64_t>(repair.text.size()));
        } else {
            area->replaceAllAsEdit(repair.text);
        }
    }
    area->setFocus();
    dialogs_.message(describeRepair(repair.undone), MessageIcon::Information);
}

void FrmMain::mnuConvert1313_Click() {
    finishTextCommand(fixDoubleCr(activeTextArea()->text()), kDoubleCrConverted);
}

// A search string that is blank after trimming stops before the second prompt. Otherwise both
// answers are kept untrimmed as the next defaults.
void FrmMain::mnuReplace_Click() {
    const Text what = dialogs_.input("String to be replaced:", {}, findText_);
    if (trimBlanks(what).empty())
        return;
    const Text with = dialogs_.input("Replace with:", {}, replaceText_);
    findText_ = what;
    replaceText_ = with;
    const TextResult result = replaceAll(activeTextArea()->text(), what, with);
    // The empty message suppresses the generic count box, because replacedMessage below reports
    // the count together with both strings.
    finishTextCommand(result, "");
    dialogs_.message(replacedMessage(result.count, what, with), MessageIcon::Information);
}

// A selection becomes the default search string. The search ignores case and starts after the
// selection's end, so repeating Find moves on. Example: in "abcABC", finding "abc" from 0 selects
// 0..3; the next Find starts at 3 and selects 3..6.
void FrmMain::cmdFind_Click() {
    ui::NoteTextArea *area = activeTextArea();
    if (area->selectionLength() > 0)
        findText_ = area->selectedText();
    const Text answer = dialogs_.input("Enter a string to find in the current text\n(search starts "
                                       "at the current cursor position)",
                                       {}, findText_);
    if (answer.empty())
        return;
    findText_ = answer;
    const int64_t found =
        findIgnoringCase(area->text(), findText_, area->selectionStart() + area->selectionLength());
    if (found < 0) {
        dialogs_.message("\"" + findText_ + "\" not found");
        return;
    }
    area->setSelection(found, static_cast<int64_t>(findText_.size()));
}

void FrmMain::cmdCh_Click() {
    ui::NoteTextArea *area = activeTextArea();
    const Text text = area->text();
    const int64_t start = area->selectionStart();
    const int64_t length = area->selectionLength();
    // Three cases: a selection shows the codes of all selected bytes, a cursor before the end
    // shows the code of the one byte after it, and a cursor at the end asks for a selection.
    if (length > 0) {
        dialogs_.message(characterCodes(std::string_view(text).substr(start, length)),
                         MessageIcon::Information, MessageButtons::Ok, DialogAnswer::None,
                         "Ascii values of selected characters:");
    } else if (start < static_cast<int64_t>(text.size())) {
        // The cast to unsigned char makes bytes 128-255 show as 128..255 rather than as negative
        // numbers.
        dialogs_.message(std::to_string(static_cast<unsigned char>(text[start])),
                         MessageIcon::Information, MessageButtons::Ok, DialogAnswer::None,
                         "Ascii value of the character following cursor:");
    } else {
        dialogs_.message("Select characters to show their Ascii values", MessageIcon::Question);
    }
    area->setFocus();
}

// Loops until an answer is empty (blank or Cancel). Only the leading digits are read. An
// out-of-range code beeps and asks again with that number as the default: "300x" reads as 300 and
// offers "300".
void FrmMain::cmdChInp_Click() {
    ui::NoteTextArea *area = activeTextArea();
    const Text firstPrompt =
        "Enter Ascii code (1 to 255) for one character.\nBlank or Cancel to quit.";
    Text answer = dialogs_.input(firstPrompt, kCharInputTitle);
    while (!answer.empty()) {
        const int64_t code = readLeadingDigits(answer);
        if (code >= 1 && code <= 255) {
            // The new character goes in before any selected text, which stays.
            const int64_t at = area->selectionStart();
            Text text = area->text();
            // The byte is inserted at the selection start, shifting everything after it by one.
            // The cursor then sits just after the new byte, so the next code follows it.
            text.insert(static_cast<size_t>(at), 1, static_cast<char>(code));
            area->replaceAllAsEdit(text);
            area->setSelection(at + 1, 0);
            answer = dialogs_.input(firstPrompt, kCharInputTitle);
        } else {
            dialogs_.beep();
            answer =
                dialogs_.input("Character code must be between 1 and 255\nBlank or Cancel to quit.",
                               kCharInputTitle, std::to_string(code));
        }
    }
    area->setFocus();
}

// The modifier mask has bits 1 for Shift, 2 for Ctrl and 4 for Alt; Alt+Shift, for example, gives
// 5. A table value of 0 means no mapping: false is returned so the key is handled normally, and
// true means it was consumed.
bool FrmMain::txtA_KeyDown(QKeyEvent *event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int shift = (modifiers & Qt::ShiftModifier ? 1 : 0) |
                      (modifiers & Qt::ControlModifier ? 2 : 0) |
                      (modifiers & Qt::AltModifier ? 4 : 0);
    const int32_t code = altKeyTable_.at(event->key(), shift);
    if (code == 0)
        return false;
    // The table value becomes a single byte, inserted at the cursor.
    activeTextArea()->insertPlainText(ui::toQString(Text(1, static_cast<char>(code))));
    return true;
}

} // namespace velmora::editor
