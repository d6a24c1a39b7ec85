// Ostrak, the presentation viewer: shows the collections of the current
// folder, or opens the one named on the command line.
#include "base/program_info.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"
#include "viewer/frm_main.h"
#include "viewer/pickers.h"

#include <QApplication>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{
        "Ostrak", "Ostrak 2002-09-02",
        "Usage: Ostrak [COLLECTION]\n"
        "The presentation viewer: paints the chosen note large inside margins. Without\n"
        "COLLECTION it lists the collections of the current folder.\n"};
    const velmora::InfoAnswer answer = velmora::answerInfoArguments(argc, argv, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    velmora::ui::setUpApplication(info.name);

    velmora::ui::QtDialogs dialogs;
    velmora::viewer::QtPickers pickers;
    velmora::viewer::FrmMain window(dialogs, pickers);
    dialogs.setParent(&window);
    pickers.setParent(&window);
    const QString commandLine = QApplication::arguments().mid(1).join(' ');
    if (!window.Form_Load(commandLine))
        return 1;
    return app.exec();
}
