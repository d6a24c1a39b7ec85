// Fenwold, the converter: loads an exported notes file (named on the command
// line or through its Load menu) and saves its notes as a collection pair.
#include "converter/fenwold_window.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

int main(int argc, char **argv) {
    using namespace velmora;
    const ui::ProgramInfo info{
        "Fenwold", ui::versionText("Fenwold", "2003-03-02"),
        ui::usageWithOptions("Usage: Fenwold [FILE]\n"
                             "Loads a self-executing notes file and saves its notes as a\n"
                             "collection pair (.ind and .txb).\n",
                             true)};
    if (std::optional<int> answered = ui::answerHelpOrVersion(argc, argv, info))
        return *answered;
    QApplication app(argc, argv);
    ui::setUpApplication(info.name, "fenwold", "fenwold");
    int refused = 0;
    const std::optional<QStringList> arguments =
        ui::programArguments(info, ui::namesFile, &refused);
    if (!arguments)
        return refused;

    ui::QtDialogs dialogs;
    converter::FenwoldWindow window(dialogs);
    dialogs.setParent(&window);
    window.show();
    window.Form_Load(arguments->join(' '));
    return app.exec();
}
