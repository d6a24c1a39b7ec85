// Fenwold, the converter: loads an exported notes file (named on the command
// line or through its Load menu) and saves its notes as a collection pair.
#include "base/program_info.h"
#include "converter/fenwold_window.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    const velmora::ProgramInfo info{"Fenwold", "Fenwold 2003-03-02",
                                    "Usage: Fenwold [FILE]\n"
                                    "Loads a self-executing notes file and saves its notes as a\n"
                                    "collection pair (.ind and .txb).\n"};
    const velmora::InfoAnswer answer = velmora::answerInfoArguments(argc, argv, info);
    if (answer.answered)
        return answer.exitCode;
    QApplication app(argc, argv);
    velmora::ui::setUpApplication(info.name);

    velmora::ui::QtDialogs dialogs;
    velmora::converter::FenwoldWindow window(dialogs);
    dialogs.setParent(&window);
    window.show();
    window.Form_Load(QApplication::arguments().mid(1).join(' '));
    return app.exec();
}
