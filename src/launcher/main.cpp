// Ambrel, the launcher: lists the collections of the current folder and
// starts the editor on the one that is double-clicked.
#include "launcher/ambrel_window.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    const ui::ProgramInfo info{
        "Ambrel", ui::versionText("Ambrel", "2003-08-12"),
        ui::usageWithOptions("Usage: Ambrel\n"
                             "Lists the collections of the current folder and starts the\n"
                             "editor Velmora on the one that is double-clicked.\n",
                             false)};
    if (std::optional<int> answered = ui::answerHelpOrVersion(argc, argv, info))
        return *answered;
    QApplication app(argc, argv);
    ui::setUpApplication(info.name, "ambrel", "ambrel");
    // The launcher reads no arguments; an unknown option is still refused.
    int refused = 0;
    if (!ui::programArguments(info, ui::namesFile, &refused))
        return refused;

    ui::QtDialogs dialogs;
    launcher::AmbrelWindow window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
