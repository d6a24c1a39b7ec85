// FrmMain: the 23 settings (the fonts live in the page and the two lists,
// the rest in the window's state), the settings file and the Preferences
// menu with its colour, font and width dialogs.
#include "viewer/frm_main.h"

#include "base/errors.h"
#include "base/file_util.h"
#include "base/read_number.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"
#include "ui/pickers.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"
#include "viewer/color_value.h"
#include "viewer/core/viewer_text.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace velmora::viewer {
namespace {

// The largest point size the page or a list is given. Beyond it a glyph's
// pixel size leaves the range the font engine computes in.
constexpr double kLargestFontSize = 2160;

// The settings file lines of the three font sizes.
constexpr int kMainFontSizeLine = 2;
constexpr int kFilesFontSizeLine = 6;
constexpr int kNotesFontSizeLine = 10;

/// Line `line` (1-based) of the settings file `contents`, as the file
/// reader takes it (blanks around removed); empty past the end.
Text settingLine(std::string_view contents, int line) {
    const std::vector<std::string_view> lines = splitLines(contents);
    return line >= 1 && line <= static_cast<int>(lines.size())
               ? Text(trimBlanks(lines[static_cast<size_t>(line - 1)]))
               : Text();
}

/// Gives `widget` the font `name` at `size` points. A size the font cannot
/// take is refused (the widget keeps its size) and reported for `line`.
void applyFont(QWidget *widget, const Text &name, double size, int line, std::string_view contents,
               std::vector<SettingsError> *errors) {
    QFont font = widget->font();
    font.setFamily(ui::toQString(name));
    if (size > 0 && size <= kLargestFontSize) {
        font.setPointSizeF(size);
    } else if (errors) {
        errors->push_back(
            {settingLabel(line), settingLine(contents, line), kInvalidPropertyValueError.text});
    }
    widget->setFont(font);
}

void setListColors(QWidget *list, int32_t back, int32_t fore) {
    ui::setBackColor(list, colorOfValue(back, list->palette()));
    QPalette p = list->palette();
    const QColor text = colorOfValue(fore, p);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    list->setPalette(p);
}

/// The settings-file line that an error names by its label.
int lineOf(const SettingsError &e) {
    return static_cast<int>(readNumber(e.label));
}

} // namespace

void FrmMain::SetPreferencesToProgramDefaults() {
    applyPreferences(ViewerSettings{}, nullptr, {});
}

void FrmMain::applyPreferences(const ViewerSettings &settings, std::vector<SettingsError> *errors,
                               std::string_view contents) {
    applyFont(page_, settings.mainFontName, settings.mainFontSize, kMainFontSizeLine, contents,
              errors);
    applyFont(lstF, settings.filesFontName, settings.filesFontSize, kFilesFontSizeLine, contents,
              errors);
    applyFont(lstN, settings.notesFontName, settings.notesFontSize, kNotesFontSizeLine, contents,
              errors);
    prefs_ = settings;
    mnuFrameFilled->setChecked(prefs_.frameFilled == 1);
    applyListColors();
}

void FrmMain::applyListColors() {
    setListColors(lstF, prefs_.filesBackColor, prefs_.filesForeColor);
    setListColors(lstN, prefs_.notesBackColor, prefs_.notesForeColor);
}

void FrmMain::SetPreferencesFromFile() {
    SetPreferencesToProgramDefaults();
    if (QFileInfo(QString::fromLatin1(kSettingsFileName)).isFile()) {
        std::vector<SettingsError> errors;
        Text contents;
        try {
            contents = readWholeFile(kSettingsFileName);
        } catch (const Failure &f) {
            errors.push_back({"", "", f.description});
        }
        ViewerSettings settings;
        for (SettingsError &e : readViewerSettings(contents, settings))
            errors.push_back(std::move(e));
        applyPreferences(settings, &errors, contents);
        // The file is read line by line: its messages come in line order.
        std::stable_sort(
            errors.begin(), errors.end(),
            [](const SettingsError &a, const SettingsError &b) { return lineOf(a) < lineOf(b); });
        for (const SettingsError &e : errors)
            dialogs_.message(e.message(), MessageIcon::Exclamation);
    }
    ResizeListsAndMargins();
}

void FrmMain::SavePreferences() {
    try {
        replaceFileSafely(kSettingsFileName, formatViewerSettings(preferences()));
    } catch (const Failure &f) {
        // The window closes all the same; the user learns why the settings
        // will not be remembered.
        dialogs_.message(failureBoxText(f, kSettingsFileName), MessageIcon::Exclamation);
    }
}

ViewerSettings FrmMain::preferences() const {
    ViewerSettings s = prefs_;
    s.mainFontName = ui::toText(page_->font().family());
    s.mainFontSize = page_->font().pointSizeF();
    s.filesFontName = ui::toText(lstF->font().family());
    s.filesFontSize = static_cast<float>(lstF->font().pointSizeF());
    s.notesFontName = ui::toText(lstN->font().family());
    s.notesFontSize = static_cast<float>(lstN->font().pointSizeF());
    return s;
}

int32_t FrmMain::GetColor(int32_t Cl) {
    const std::optional<QColor> chosen = pickers_.pickColor(colorOfValue(Cl, palette()), this);
    return chosen ? valueOfColor(*chosen) : Cl;
}

void FrmMain::SetFont(QWidget *O) {
    const std::optional<QFont> chosen = pickers_.pickFont(O->font(), this);
    if (!chosen)
        return;
    // Only the name and the size are taken; style, effects and colour stay.
    QFont font = O->font();
    font.setFamily(chosen->family());
    if (chosen->pointSizeF() > 0)
        font.setPointSizeF(chosen->pointSizeF());
    O->setFont(font);
}

void FrmMain::mnuFrameFilled_Click() {
    prefs_.frameFilled = 1 - prefs_.frameFilled;
    mnuFrameFilled->setChecked(prefs_.frameFilled == 1);
    PaintAll();
}

void FrmMain::connectPreferencesMenu() {
    // A colour of the page or of what is drawn on it shows at once; a list
    // repaints itself.
    auto pageColor = [this](QAction *action, int32_t ViewerSettings::*member) {
        connect(action, &QAction::triggered, this, [this, member] {
            prefs_.*member = GetColor(prefs_.*member);
            PaintAll();
        });
    };
    auto listColor = [this](QAction *action, int32_t ViewerSettings::*member) {
        connect(action, &QAction::triggered, this, [this, member] {
            prefs_.*member = GetColor(prefs_.*member);
            applyListColors();
        });
    };
    auto width = [this](QAction *action, int32_t ViewerSettings::*member) {
        connect(action, &QAction::triggered, this, [this, member] {
            prefs_.*member = GetWidth(dialogs_, prefs_.*member);
            PaintAll();
        });
    };
    pageColor(mnuMainBackColor, &ViewerSettings::mainBackColor);
    pageColor(mnuMainForeColor, &ViewerSettings::mainForeColor);
    connect(mnuFilesFont, &QAction::triggered, this, [this] { SetFont(lstF); });
    listColor(mnuFilesBackColor, &ViewerSettings::filesBackColor);
    listColor(mnuFilesForeColor, &ViewerSettings::filesForeColor);
    connect(mnuNotesFont, &QAction::triggered, this, [this] { SetFont(lstN); });
    listColor(mnuNotesBackColor, &ViewerSettings::notesBackColor);
    listColor(mnuNotesForeColor, &ViewerSettings::notesForeColor);
    pageColor(mnuFrameColor, &ViewerSettings::frameColor);
    width(mnuFrameWidth, &ViewerSettings::frameWidth);
    connect(mnuFrameFilled, &QAction::triggered, this, &FrmMain::mnuFrameFilled_Click);
    pageColor(mnuDrawColor, &ViewerSettings::freeDrawColor);
    width(mnuDrawWidth, &ViewerSettings::freeDrawWidth);
    connect(mnuResetFile, &QAction::triggered, this, [this] {
        SetPreferencesFromFile();
        PaintAll();
    });
    connect(mnuResetProgram, &QAction::triggered, this, [this] {
        SetPreferencesToProgramDefaults();
        ResizeListsAndMargins();
        PaintAll();
    });
}

} // namespace velmora::viewer
