// Ostrak, the presentation viewer: shows the collections of the current
// folder, or opens the one named on the command line.
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/pickers.h"
#include "ui/qt_dialogs.h"
#include "viewer/frm_main.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    const ui::ProgramInfo info{
        "Ostrak", ui::versionText("Ostrak", "2002-09-02"),
        ui::usageWithOptions(
            "Usage: Ostrak [COLLECTION]\n"
            "The presentation viewer: paints the chosen note large inside margins. Without\n"
            "COLLECTION it lists the collections of the current folder.\n",
            true)};
    if (std::optional<int> answered = ui::answerHelpOrVersion(argc, argv, info))
        return *answered;
    QApplication app(argc, argv);
    ui::setUpApplication(info.name, "ostrak", "ostrak");
    int refused = 0;
    const std::optional<QStringList> arguments =
        ui::programArguments(info, ui::namesCollection, &refused);
    if (!arguments)
        return refused;

    ui::QtDialogs dialogs;
    ui::QtPickers pickers;
    viewer::FrmMain window(dialogs, pickers);
    dialogs.setParent(&window);
    if (!window.Form_Load(arguments->join(' ')))
        return 1;
    return app.exec();
}
