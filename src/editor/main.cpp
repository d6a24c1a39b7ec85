// Velmora, the note editor: opens the collection named on the command line.
#include "base/program_info.h"
#include "editor/frm_main.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{
        "Velmora", "Velmora 5.1.27",
        "Usage: Velmora [COLLECTION]\n"
        "The note editor. COLLECTION is a name or path, with or without\n"
        ".ind or .txb; without one, Notes in the current folder.\n"};
    const velmora::InfoAnswer answer =
        velmora::answerInfoArguments({argv + (argc > 0 ? 1 : 0), argv + argc}, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    QApplication::setApplicationVersion("5.1.27");
    // Fusion draws buttons in their palette colours on every desktop.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();

    velmora::ui::QtDialogs dialogs;
    velmora::editor::FrmMain window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    const QString commandLine = QApplication::arguments().mid(1).join(' ');
    if (!window.Form_Load(commandLine))
        return 1;
    window.show();
    return app.exec();
}
