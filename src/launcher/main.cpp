// Ambrel, the launcher: lists the collections of the current folder and
// starts the editor on the one that is double-clicked.
#include "base/program_info.h"
#include "launcher/ambrel_window.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{"Ambrel", "Ambrel 2003-08-12",
                                    "Usage: Ambrel\n"
                                    "Lists the collections of the current folder and starts the\n"
                                    "editor Velmora on the one that is double-clicked.\n"};
    const velmora::InfoAnswer answer = velmora::answerInfoArguments(argc, argv, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    velmora::ui::setUpApplication(info.name);
    velmora::ui::QtDialogs dialogs;
    velmora::launcher::AmbrelWindow window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
