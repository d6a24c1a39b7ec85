// Velmora, the note editor: opens the collection named on the command line.
#include "base/version.h"
#include "editor/frm_main.h"
#include "ui/qt_dialogs.h"
#include "ui/window_program.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    // Gives the program's name, its version text and its usage text, the usage combined with the
    // common options.
    const ui::WindowProgram program{
        {"Velmora", ui::versionText("Velmora", kSuiteVersion),
         ui::usageWithOptions("Usage: Velmora [COLLECTION]\n"
                              "The note editor. COLLECTION is a name or path, with or without\n"
                              ".ind or .txb; without one, Notes in the current folder.\n",
                              true)},
        "velmora",
        "velmora",
        ui::namesCollection};
    return ui::runWindowProgram(
        argc, argv, program, [](const QStringList &arguments, ui::QtDialogs &dialogs) {
            QApplication::setApplicationVersion(kSuiteVersion);
            editor::FrmMain window(dialogs, QApplication::applicationDirPath());
            // Dialogs get the window as parent only once the window exists, so the message boxes
            // raised by Form_Load open over it.
            dialogs.setParent(&window);
            // The arguments are joined with spaces into one collection name. When loading fails,
            // the program returns 1 without showing the window.
            if (!window.Form_Load(arguments.join(' ')))
                return 1;
            window.show();
            return QApplication::exec();
        });
}
