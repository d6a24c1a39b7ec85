// Ostrak, the presentation viewer: shows the collections of the current
// folder, or opens the one named on the command line.
#include "ui/pickers.h"
#include "ui/qt_dialogs.h"
#include "ui/window_program.h"
#include "viewer/frm_main.h"

#include <QApplication>

// The program's name, its version line and its usage text with the common options added, then two
// strings and ui::namesCollection, all handed to runWindowProgram as one description.
int main(int argc, char **argv) {
    using namespace velmora;
    const ui::WindowProgram program{
        {"Ostrak", ui::versionText("Ostrak", "2002-09-02"),
         ui::usageWithOptions(
             "Usage: Ostrak [COLLECTION]\n"
             "The presentation viewer: paints the chosen note large inside margins. Without\n"
             "COLLECTION it lists the collections of the current folder.\n",
             true)},
        "ostrak",
        "ostrak",
        ui::namesCollection};
    return ui::runWindowProgram(argc, argv, program,
                                [](const QStringList &arguments, ui::QtDialogs &dialogs) {
                                    ui::QtPickers pickers;
                                    // The pickers are made without a parent, so the colour and
                                    // font dialogs are not centred on the window.
                                    viewer::FrmMain window(dialogs, pickers);
                                    dialogs.setParent(&window);
                                    // The arguments are joined with blanks into one command line;
                                    // when Form_Load refuses it, the program ends with 1 before
                                    // any event loop runs.
                                    if (!window.Form_Load(arguments.join(' ')))
                                        return 1;
                                    // The window lives on this frame until the event loop ends,
                                    // and the loop's result becomes the exit code.
                                    return QApplication::exec();
                                });
}
