// Fenwold, the converter: loads an exported notes file (named on the command
// line or through its Load menu) and saves its notes as a collection pair.
#include "converter/fenwold_window.h"
#include "ui/qt_dialogs.h"
#include "ui/window_program.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    const ui::WindowProgram program{
        {"Fenwold", ui::versionText("Fenwold", "2003-03-02"),
         ui::usageWithOptions("Usage: Fenwold [FILE]\n"
                              "Loads a self-executing notes file and saves its notes as a\n"
                              "collection pair (.ind and .txb).\n",
                              true)},
        "fenwold",
        "fenwold",
        ui::namesFile};
    return ui::runWindowProgram(argc, argv, program,
                                [](const QStringList &arguments, ui::QtDialogs &dialogs) {
                                    converter::FenwoldWindow window(dialogs);
                                    dialogs.setParent(&window);
                                    window.show();
                                    window.Form_Load(arguments.join(' '));
                                    return QApplication::exec();
                                });
}
