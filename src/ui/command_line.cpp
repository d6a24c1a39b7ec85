#include "ui/command_line.h"

#include "base/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace velmora::ui {
namespace {

const QString kEndOfOptions = QStringLiteral("--");

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}};
    QCommandLineOption version{{"v", "V", "version"}};

    explicit Parser(const QStringList &arguments) {
        // "-v.ind" is one word to judge, not -v followed by -., -i, -n, -d.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        // A failure is an unknown option, which readCommandLine judges.
        parser.parse(arguments);
    }
};

// The option name QCommandLineParser reads from `argument` in the mode above.
QString optionName(const QString &argument) {
    return argument.mid(argument.startsWith(kEndOfOptions) ? 2 : 1).section('=', 0, 0);
}

void print(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QStringList argvList(int argc, char **argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace

QString versionText(const QString &name, const QString &ownVersion) {
    const QString suite = QString::fromLatin1(kSuiteVersion);
    if (ownVersion == suite)
        return name + " " + ownVersion;
    return name + " " + ownVersion + " (Velmora suite " + suite + ")";
}

QString usageWithOptions(const QString &usage, bool takesArguments) {
    QString text = usage + "\n"
                           "Options:\n"
                           "  -h, --help         print this help and exit\n"
                           "  -v, -V, --version  print the version and exit\n";
    if (takesArguments)
        text += "  --                 end the options: an argument after it is taken as a\n"
                "                     name even when it starts with \"-\"\n";
    return text;
}

CommandLine readCommandLine(const QStringList &arguments, const ProgramInfo &info,
                            const NamesExistingFile &namesExisting) {
    Parser first(arguments);
    CommandLine line;
    if (first.parser.isSet(first.help) || first.parser.isSet(first.version)) {
        line.outcome = CommandLine::Outcome::Answered;
        line.output = first.parser.isSet(first.help) ? info.usage : info.version + "\n";
        return line;
    }

    // The arguments before "--" that look like options but are none: each
    // may stand only for a file that is there.
    const qsizetype end = arguments.indexOf(kEndOfOptions, 1);
    const qsizetype optionsEnd = end < 0 ? arguments.size() : end;
    const QStringList unknown = first.parser.unknownOptionNames();
    qsizetype firstFile = -1;
    for (qsizetype i = 1; i < optionsEnd; ++i) {
        const QString &argument = arguments[i];
        const bool dashed =
            argument == "-" || (argument.startsWith('-') && unknown.contains(optionName(argument)));
        if (!dashed)
            continue;
        if (!namesExisting(argument)) {
            line.outcome = CommandLine::Outcome::Refused;
            line.errors = info.name + ": unknown option '" + argument + "'\n" + info.usage;
            return line;
        }
        if (firstFile < 0)
            firstFile = i;
    }
    if (firstFile < 0) {
        line.arguments = first.parser.positionalArguments();
        return line;
    }
    // Read again with "--" before the first file: from there on every
    // argument is one of the program's, in its place.
    QStringList again = arguments.mid(0, firstFile);
    again << kEndOfOptions << arguments.mid(firstFile, optionsEnd - firstFile);
    if (end >= 0)
        again << arguments.mid(end + 1);
    Parser second(again);
    line.arguments = second.parser.positionalArguments();
    return line;
}

std::optional<int> answerHelpOrVersion(int argc, char **argv, const ProgramInfo &info) {
    // Qt's own options are still among these arguments, so a refusal here
    // could be wrong; only the answers are given now.
    const CommandLine line = readCommandLine(argvList(argc, argv), info, namesFile);
    if (line.outcome != CommandLine::Outcome::Answered)
        return std::nullopt;
    print(stdout, line.output);
    return 0;
}

std::optional<QStringList> programArguments(const ProgramInfo &info,
                                            const NamesExistingFile &namesExisting, int *exitCode) {
    const CommandLine line = readCommandLine(QCoreApplication::arguments(), info, namesExisting);
    switch (line.outcome) {
    case CommandLine::Outcome::Run:
        return line.arguments;
    case CommandLine::Outcome::Answered:
        print(stdout, line.output);
        *exitCode = 0;
        return std::nullopt;
    case CommandLine::Outcome::Refused:
        break;
    }
    print(stderr, line.errors);
    *exitCode = 2;
    return std::nullopt;
}

bool namesFile(const QString &argument) {
    return QFileInfo::exists(argument);
}

bool namesCollection(const QString &argument) {
    return namesFile(argument) || namesFile(argument + ".ind") || namesFile(argument + ".txb");
}

} // namespace velmora::ui
