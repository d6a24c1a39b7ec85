// runWindowProgram: the main() that every window program of the suite
// shares.
//
// The steps are the same for each: --help and --version are answered before
// a QApplication exists (so they work without a display), the application
// is set up (name, style, fonts, icon, menu entry), an unknown option is
// refused with exit code 2, and only then is the window made, with the
// message boxes it asks through.
#pragma once

#include "ui/command_line.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace velmora::ui {

class QtDialogs;

struct WindowProgram {
    ProgramInfo info;
    QString iconName;  // the themed icon of every window (setUpApplication)
    QString desktopId; // the menu entry without ".desktop"; empty for none
    /// Whether an argument that starts with "-" names a file the program
    /// reads (namesFile, namesCollection), and is thus no option.
    NamesExistingFile namesExisting;
};

/// Runs the program described by `program`: answers --help and --version,
/// makes the QApplication and sets it up, refuses an unknown option, then
/// calls `start` with the program's arguments and the message boxes, whose
/// parent it should set to its window. `start` returns the exit code,
/// normally QApplication::exec() once its window shows.
int runWindowProgram(
    int argc, char **argv, const WindowProgram &program,
    const std::function<int(const QStringList &arguments, QtDialogs &dialogs)> &start);

} // namespace velmora::ui
