// Dravik, the viewer of an exported notes file: shows the notes appended to
// its own executable.
#include "base/program_info.h"
#include "selfexec/dravik_window.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{"Dravik", "Dravik 5.1.27",
                                    "Usage: Dravik\n"
                                    "Shows the notes stored at the end of its own program file\n"
                                    "(a self-executing notes file made by the editor's S/Exe).\n"};
    const velmora::InfoAnswer answer =
        velmora::answerInfoArguments({argv + (argc > 0 ? 1 : 0), argv + argc}, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    // Fusion draws the boxes in their palette colours on every desktop.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();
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
