// Ambrel, the launcher: lists the collections of the current folder and
// starts the editor on the one that is double-clicked.
#include "base/program_info.h"
#include "launcher/ambrel_window.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{"Ambrel", "Ambrel 2003-08-12",
                                    "Usage: Ambrel\n"
                                    "Lists the collections of the current folder and starts the\n"
                                    "editor Velmora on the one that is double-clicked.\n"};
    const velmora::InfoAnswer answer =
        velmora::answerInfoArguments({argv + (argc > 0 ? 1 : 0), argv + argc}, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ambrel");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();
    velmora::ui::QtDialogs dialogs;
    velmora::launcher::AmbrelWindow window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
