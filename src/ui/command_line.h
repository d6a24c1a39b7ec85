// The command line of a window program, read with QCommandLineParser.
//
// Every window program answers -h/--help and -v/-V/--version, and "--" ends
// its options. Any other argument that starts with "-" is refused unless it
// names an existing file, so that a mistyped option never becomes a
// collection or a file that the program goes on to create ("Velmora -v"
// must not leave "-v.ind" behind). What remains are the program's own
// arguments, in their order.
//
// main() reads the arguments twice: once from argv before the QApplication
// exists, so that --help and --version answer without a display, and once
// from QApplication::arguments(), from which Qt has taken its own options
// (-platform, -style, ...), for the rest.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora::ui {

struct ProgramInfo {
    QString name;    // "Ostrak"
    QString version; // "Ostrak 2002-09-02 (Velmora suite 5.1.27)"
    QString usage;   // the --help text, ending in "\n"
};

/// The version text of program `name` whose own version is `ownVersion`:
/// "Velmora 5.1.27" when that is the suite's version, else followed by it,
/// as "Ostrak 2002-09-02 (Velmora suite 5.1.27)".
QString versionText(const QString &name, const QString &ownVersion);

/// `usage` followed by the options every window program takes; with
/// `takesArguments` also "--", which only a program with arguments needs.
QString usageWithOptions(const QString &usage, bool takesArguments);

struct CommandLine {
    enum class Outcome {
        Run,      // go on with `arguments`
        Answered, // --help or --version: print `output`, exit 0
        Refused,  // an unknown option: print `errors`, exit 2
    };
    Outcome outcome = Outcome::Run;
    QStringList arguments;
    QString output;
    QString errors;
};

/// Whether an argument names an existing file, as the program reads it.
using NamesExistingFile = std::function<bool(const QString &argument)>;

/// Reads `arguments` (the program's name first). An argument that starts
/// with "-" before any "--", is neither of the options and does not satisfy
/// `namesExisting` is refused with "<name>: unknown option '<argument>'" and
/// the usage; "-" alone is such an argument too. An argument that does name
/// an existing file is kept among the arguments. --help and --version win
/// over a refusal; --help over --version.
CommandLine readCommandLine(const QStringList &arguments, const ProgramInfo &info,
                            const NamesExistingFile &namesExisting);

/// For main() before the QApplication exists: the arguments of argv, and
/// the exit code when they ask for --help or --version (which is printed).
std::optional<int> answerHelpOrVersion(int argc, char **argv, const ProgramInfo &info);

/// For main() once the QApplication exists: the program's arguments, or the
/// exit code after the refusal was printed on standard error.
std::optional<QStringList> programArguments(const ProgramInfo &info,
                                            const NamesExistingFile &namesExisting, int *exitCode);

/// The file `argument` itself exists.
bool namesFile(const QString &argument);
/// `argument` names a collection that exists: the file itself, or the
/// index or body file formed by adding ".ind" or ".txb".
bool namesCollection(const QString &argument);

} // namespace velmora::ui
