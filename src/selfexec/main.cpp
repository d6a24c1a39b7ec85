// Dravik, the viewer of an exported notes file: shows the notes appended to
// its own executable.
#include "base/program_info.h"
#include "selfexec/dravik_window.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{"Dravik", "Dravik 5.1.27",
                                    "Usage: Dravik\n"
                                    "Shows the notes stored at the end of its own program file\n"
                                    "(a self-executing notes file made by the editor's S/Exe).\n"};
    const velmora::InfoAnswer answer = velmora::answerInfoArguments(argc, argv, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    velmora::ui::setUpApplication(info.name);
    // Message boxes carry the caption too, so an exported file named
    // VelmoraHelp speaks as VelmoraHelp.
    const QString ownPath = QApplication::applicationFilePath();
    QApplication::setApplicationName(velmora::selfexec::programCaption(ownPath));

    velmora::ui::QtDialogs dialogs;
    velmora::selfexec::DravikWindow window(dialogs);
    dialogs.setParent(&window);
    if (!window.Form_Load(ownPath))
        return 1;
    window.show();
    return app.exec();
}
