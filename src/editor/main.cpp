// Velmora, the note editor: opens the collection named on the command line.
#include "base/program_info.h"
#include "editor/frm_main.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{
        "Velmora", "Velmora 5.1.27",
        "Usage: Velmora [COLLECTION]\n"
        "The note editor. COLLECTION is a name or path, with or without\n"
        ".ind or .txb; without one, Notes in the current folder.\n"};
    const velmora::InfoAnswer answer = velmora::answerInfoArguments(argc, argv, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    velmora::ui::setUpApplication(info.name);
    QApplication::setApplicationVersion("5.1.27");

    velmora::ui::QtDialogs dialogs;
    velmora::editor::FrmMain window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    const QString commandLine = QApplication::arguments().mid(1).join(' ');
    if (!window.Form_Load(commandLine))
        return 1;
    window.show();
    return app.exec();
}
