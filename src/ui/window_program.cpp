/*
 * Runs the startup sequence every window program shares. It answers help and version requests,
 * builds and sets up the QApplication, and checks the arguments. Only then does it hand them, with
 * a parentless QtDialogs, to the program's start function.
 */
#include "ui/window_program.h"

#include "ui/application.h"
#include "ui/qt_dialogs.h"

#include <QApplication>

namespace velmora::ui {

int runWindowProgram(
    int argc, char **argv, const WindowProgram &program,
    const std::function<int(const QStringList &arguments, QtDialogs &dialogs)> &start) {
    // Runs before QApplication exists, so these answers need no display.
    if (std::optional<int> answered = answerHelpOrVersion(argc, argv, program.info))
        return *answered;
    QApplication app(argc, argv);
    setUpApplication(program.info.name, program.iconName, program.desktopId);
    // programArguments fills this with the exit code whenever it refuses the arguments.
    int refused = 0;
    const std::optional<QStringList> arguments =
        programArguments(program.info, program.namesExisting, &refused);
    if (!arguments)
        return refused;
    // The dialogs start without a parent; start is expected to give them its window.
    QtDialogs dialogs;
    return start(*arguments, dialogs);
}

} // namespace velmora::ui
