// FrmMain: the font of the text area in use, and the word-wrap switch.
#include "editor/frm_main.h"

#include "base/errors.h"
#include "editor/core/editor_settings.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace velmora::editor {
namespace {

// Sizes the size buttons try, in points.
constexpr double kSizeStep = 0.25;
// Upper and lower limits of the size walk in stepFontSize. Going past either one makes it beep.
constexpr double kLargestSize = 120;
constexpr double kSmallestSize = 0.25;

/// The point size that `font` really gets at `size` points: the font system
/// applies whole pixels, so this is the point size of that pixel size.
double appliedPointSize(QFont font, double size, double dpi) {
    font.setPointSizeF(size);
    // For example, 10 pt at 96 dpi is 13.33 px; a font drawn at 13 px gives 13 × 72 / 96 = 9.75
    // pt.
    return QFontInfo(font).pixelSize() * 72.0 / dpi;
}

/// The leading decimal digits of `text` as a number, 0 when it has none;
/// -1 when they do not fit a character set at all.
int leadingDigits(std::string_view text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Stops before the long can overflow. For example, "238 for Polish" gives 238, "abc" gives
        // 0, and "123456" gives -1.
        if (value > 99999)
            return -1;
    }
    return static_cast<int>(value);
}

} // namespace

int FrmMain::GetBold() const {
    const QFont font = activeTextArea()->font();
    // Italic is 1 and bold is 2, so bold italic is 3.
    return (font.italic() ? 1 : 0) + (font.bold() ? 2 : 0);
}

void FrmMain::SetBoldAndItalic(int ii) {
    QFont font = activeTextArea()->font();
    font.setItalic((ii & 1) != 0);
    font.setBold((ii & 2) != 0);
    activeTextArea()->setFont(font);
    // The button shows "ib", "i", "b" or nothing, taken from the font as applied.
    cmdFontBold->setText(QString(font.italic() ? "i" : "") + (font.bold() ? "b" : ""));
}

void FrmMain::SetcmdFontToolTip() {
    const QFont font = activeTextArea()->font();
    QString tip = font.family() + " " + ui::toQString(plainNumber(font.pointSizeF()));
    if (font.bold())
        tip += " bold";
    if (font.italic())
        tip += " italic";
    cmdFont->setToolTip(tip);
}

void FrmMain::EndFontChange() {
    // Hiding the list takes its focus away, which calls this again.
    if (endingFontChange_)
        return;
    endingFontChange_ = true;
    SetcmdFontToolTip();
    lstFont->hide();
    activeTextArea()->setFocus();
    endingFontChange_ = false;
}

void FrmMain::cmdFont_Click() {
    if (lstFont->isVisible()) {
        lstFont->hide();
        return;
    }
    // Stretches the list down to the bottom of the window. It is not resized when its top is
    // already at or below the bottom.
    const int height = this->height() - lstFont->y();
    if (height > 0)
        lstFont->resize(lstFont->width(), height);
    lstFont->clear();
    lstFont->addItems(QFontDatabase::families());
    // The current family is selected and centred when the list holds it; otherwise nothing is
    // selected.
    const QList<QListWidgetItem *> current =
        lstFont->findItems(activeTextArea()->font().family(), Qt::MatchExactly);
    if (!current.isEmpty()) {
        lstFont->setCurrentItem(current.first());
        lstFont->scrollToItem(current.first(), QAbstractItemView::PositionAtCenter);
    }
    lstFont->show();
    lstFont->raise();
    lstFont->setFocus();
}

void FrmMain::cmdFont_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers) {
    if (button != Qt::RightButton)
        return;
    const Text answer(trimBlanks(dialogs_.input("Set Charset (blank to quit)\n238 for Polish", {},
                                                std::to_string(charSet()))));
    if (answer.empty())
        return;
    const int value = leadingDigits(answer);
    // Only 0 to 255 is stored, so 0 is accepted. Non-digit text reaches this check as 0.
    if (value < 0 || value > 255) {
        dialogs_.message(answer + "\n" + kInvalidPropertyValueError.message(),
                         MessageIcon::Exclamation);
    } else {
        charSets_[activeText_] = value;
    }
    // Runs on both paths, so the list is hidden and the focus returns even after an invalid value.
    EndFontChange();
}

void FrmMain::lstFont_DblClick() {
    if (QListWidgetItem *item = lstFont->currentItem()) {
        QFont font = activeTextArea()->font();
        font.setFamily(item->text());
        activeTextArea()->setFont(font);
    }
    EndFontChange();
}

void FrmMain::cmdFontPlus_Click() {
    stepFontSize(+1);
}

void FrmMain::cmdFontMinus_Click() {
    stepFontSize(-1);
}

void FrmMain::stepFontSize(int direction) {
    ui::NoteTextArea *area = activeTextArea();
    QFont font = area->font();
    const double b = font.pointSizeF();
    const double dpi = area->logicalDpiY();
    // Walks in quarter points until the size the font really gets moves past the start size `b`.
    // For example, from 9.75 at 96 dpi: 10 pt still gives 13 px (9.75 pt), so the walk goes on;
    // 10.25 pt rounds to 14 px, 10.5 pt, and stops there.
    for (double size = b + direction * kSizeStep;
         direction > 0 ? size <= kLargestSize : size >= kSmallestSize;
         size += direction * kSizeStep) {
        const double applied = appliedPointSize(font, size, dpi);
        // An applied size of 0 falls back to the requested size.
        font.setPointSizeF(applied > 0 ? applied : size);
        area->setFont(font);
        // Going down, an applied size of 0 does not count as smaller.
        if (direction > 0 ? applied > b : (applied < b && applied > 0)) {
            EndFontChange();
            return;
        }
    }
    dialogs_.beep();
    area->setFocus();
}

void FrmMain::cmdFontBold_Click() {
    // Cycles none → italic → bold → bold italic → none.
    const int next = GetBold() == 3 ? 0 : GetBold() + 1;
    SetBoldAndItalic(next);
    EndFontChange();
}

void FrmMain::cmdScroll_Click() {
    const int a = activeText_;
    const int d = 1 - a;
    // Moving the text between the areas fires their change handlers, so the changed flag is saved
    // here and restored at the end.
    const bool changed = session_.textChanged();
    txtA[a]->hide();
    txtA[d]->setFont(txtA[a]->font());
    charSets_[d] = charSets_[a];
    txtA[d]->setText(txtA[a]->text());
    txtA[d]->setSelection(txtA[a]->selectionStart(), txtA[a]->selectionLength());
    // The hidden area is emptied so that only the area in use holds the note.
    txtA[a]->setText({});
    activeText_ = d;
    SetcmdFontToolTip();
    txtA[d]->show();
    txtA[d]->setFocus();
    session_.setTextChanged(changed);
}

} // namespace velmora::editor
