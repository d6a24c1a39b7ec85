// Ambrel, the launcher: lists the collections of the current folder and
// starts the editor on the one that is double-clicked.
#include "launcher/ambrel_window.h"
#include "ui/qt_dialogs.h"
#include "ui/window_program.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    // The launcher reads no arguments; an unknown option is still refused.
    const ui::WindowProgram program{
        {"Ambrel", ui::versionText("Ambrel", "2003-08-12"),
         ui::usageWithOptions("Usage: Ambrel\n"
                              "Lists the collections of the current folder and starts the\n"
                              "editor Velmora on the one that is double-clicked.\n",
                              false)},
        "ambrel",
        "ambrel",
        ui::namesFile};
    return ui::runWindowProgram(
        argc, argv, program, [](const QStringList &, ui::QtDialogs &dialogs) {
            launcher::AmbrelWindow window(dialogs, QApplication::applicationDirPath());
            dialogs.setParent(&window);
            window.show();
            return QApplication::exec();
        });
}
