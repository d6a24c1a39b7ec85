// Dravik, the viewer of an exported notes file: shows the notes appended to
// its own executable.
#include "base/version.h"
#include "selfexec/dravik_window.h"
#include "ui/qt_dialogs.h"
#include "ui/window_program.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    // Every exported file is a copy of this program and speaks under its own
    // name: VelmoraHelp answers as VelmoraHelp.
    const QString name = selfexec::programCaption(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
    // No menu entry: each exported file is a program of its own.
    const ui::WindowProgram program{
        {name, ui::versionText(name, kSuiteVersion),
         ui::usageWithOptions("Usage: " + name +
                                  "\n"
                                  "Shows the notes stored at the end of its own program file\n"
                                  "(a self-executing notes file made by the editor's S/Exe).\n",
                              false)},
        "dravik",
        QString(),
        ui::namesFile};
    return ui::runWindowProgram(
        argc, argv, program, [](const QStringList &, ui::QtDialogs &dialogs) {
            // Message boxes carry the caption too, so an exported file named
            // VelmoraHelp speaks as VelmoraHelp.
            const QString ownPath = QApplication::applicationFilePath();
            QApplication::setApplicationName(selfexec::programCaption(ownPath));
            selfexec::DravikWindow window(dialogs);
            dialogs.setParent(&window);
            if (!window.Form_Load(ownPath))
                return 1;
            window.show();
            return QApplication::exec();
        });
}
