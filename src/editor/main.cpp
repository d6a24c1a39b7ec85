// Velmora, the note editor: opens the collection named on the command line.
#include "base/version.h"
#include "editor/frm_main.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    const ui::ProgramInfo info{
        "Velmora", ui::versionText("Velmora", kSuiteVersion),
        ui::usageWithOptions("Usage: Velmora [COLLECTION]\n"
                             "The note editor. COLLECTION is a name or path, with or without\n"
                             ".ind or .txb; without one, Notes in the current folder.\n",
                             true)};
    if (std::optional<int> answered = ui::answerHelpOrVersion(argc, argv, info))
        return *answered;
    QApplication app(argc, argv);
    ui::setUpApplication(info.name, "velmora", "velmora");
    QApplication::setApplicationVersion(kSuiteVersion);
    int refused = 0;
    const std::optional<QStringList> arguments =
        ui::programArguments(info, ui::namesCollection, &refused);
    if (!arguments)
        return refused;

    ui::QtDialogs dialogs;
    editor::FrmMain window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    if (!window.Form_Load(arguments->join(' ')))
        return 1;
    window.show();
    return app.exec();
}
