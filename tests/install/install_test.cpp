// The suite installed into a temporary prefix as a package would lay it
// out: the files in place, the installed editor exporting a collection with
// S/Exe (driven by a plugin, as a person would use it) into a program that
// starts and shows the notes, each program's version and usage, and manual
// pages that agree with the usage texts.
#include "base/version.h"
#include "support/collection_builder.h"
#include "support/temp_folder.h"
#include "ui/text_bridge.h"

#include <QProcess>
#include <QRegularExpression>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Generous for a sanitizer build; a healthy run takes a second or two.
constexpr int kProcessLimitMs = 60000;

// Result of one child run. On a timeout the callers get this default: code -1 and empty output,
// which fails their checks on the code.
struct ProcessRun {
    int code = -1;
    QString output;
};

// Runs a program offscreen with a Qt generic plugin loaded into it. QT_PLUGIN_PATH points Qt at
// pluginDir and QT_QPA_GENERIC_PLUGINS names the plugin, so the plugin drives or watches the
// program from inside. driverOut reaches the plugin as VELMORA_DRIVER_OUT.
ProcessRun runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                      const QString &plugin, const QString &pluginDir,
                      const QString &driverOut = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", pluginDir);
    env.insert("QT_QPA_GENERIC_PLUGINS", plugin);
    // An empty driverOut leaves that variable as the surrounding environment has it.
    if (!driverOut.isEmpty())
        env.insert("VELMORA_DRIVER_OUT", driverOut);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // On a timeout the child is killed and waited for before returning, and the failure is
    // recorded while the test goes on with the default result.
    if (!process.waitForFinished(kProcessLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
        return {};
    }
    // Output is read once, after the process has ended; standard error is not read here.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// The suite installs the build tree once into a temporary prefix, and every test reads from there.
// prefix_ and installed_ are static so that one install serves all tests of the suite.
class InstallTest : public ::testing::Test {
protected:
    // Runs before the first test. Each path is quoted, the install's standard output is dropped,
    // and std::system returning 0 counts as success. A failed install is not fatal here; each test
    // asserts installed_ first.
    static void SetUpTestSuite() {
        prefix_ = new TempFolder;
        const std::string command = std::string("\"") + VELMORA_CMAKE_COMMAND + "\" --install \"" +
                                    VELMORA_BUILD_DIR + "\" --prefix \"" + prefix_->path() +
                                    "\" > /dev/null";
        installed_ = std::system(command.c_str()) == 0;
    }
    // Runs after the last test of the suite.
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    // Joins the prefix and a relative path: installed("bin/Velmora") gives <prefix>/bin/Velmora.
    std::string installed(const std::string &relative) const {
        return prefix_->path() + "/" + relative;
    }

    static TempFolder *prefix_;
    static bool installed_;
};

TempFolder *InstallTest::prefix_ = nullptr;
bool InstallTest::installed_ = false;

// Programs must exist and be executable, and the desktop entries, MIME and metainfo files,
// completion, icons, docs and manual pages must be in place.
TEST_F(InstallTest, EveryFileIsInItsPlace) {
    ASSERT_TRUE(installed_);
    for (const char *program :
         {"Velmora", "Ostrak", "Dravik", "Fenwold", "Ambrel", "velmora-cli", "VelmoraHelp"}) {
        SCOPED_TRACE(program);
        struct stat st {};
        // ASSERT leaves the test at the first missing program, so st is never read after a failed
        // stat.
        ASSERT_EQ(::stat(installed(std::string("bin/") + program).c_str(), &st), 0);
        // S_IXUSR is the owner's execute bit; without it the other tests could not start the
        // program.
        EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    }
    for (const char *file :
         {"share/applications/velmora.desktop", "share/applications/ostrak.desktop",
          "share/applications/fenwold.desktop", "share/applications/ambrel.desktop",
          "share/mime/packages/velmora.xml", "share/metainfo/velmora.metainfo.xml",
          "share/bash-completion/completions/velmora-cli",
          "share/icons/hicolor/scalable/mimetypes/application-x-velmora-collection.svg",
          "share/icons/hicolor/48x48/mimetypes/application-x-velmora-collection.png",
          "share/doc/velmora/copyright", "share/doc/velmora/changelog.gz",
          "share/doc/velmora/README.md"})
        EXPECT_TRUE(fs::exists(installed(file))) << file;
    // Each program's icon, drawn and scalable, and its manual page, compressed.
    for (const char *icon : {"velmora", "ostrak", "dravik", "fenwold", "ambrel"}) {
        // One scalable icon per program, then six drawn PNG sizes.
        EXPECT_TRUE(fs::exists(
            installed("share/icons/hicolor/scalable/apps/" + std::string(icon) + ".svg")))
            << icon;
        for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
            EXPECT_TRUE(fs::exists(
                installed("share/icons/hicolor/" + std::string(size) + "/apps/" + icon + ".png")))
                << icon << " " << size;
    }
    // Manual pages must be installed compressed only: the .1.gz present and the plain .1 absent.
    for (const char *page :
         {"Velmora", "Ostrak", "Dravik", "VelmoraHelp", "Fenwold", "Ambrel", "velmora-cli"}) {
        EXPECT_TRUE(fs::exists(installed("share/man/man1/" + std::string(page) + ".1.gz"))) << page;
        EXPECT_FALSE(fs::exists(installed("share/man/man1/" + std::string(page) + ".1"))) << page;
    }
    // Docs belong under the lower-case share/doc/velmora; a folder named Velmora must not appear.
    EXPECT_FALSE(fs::exists(installed("share/doc/Velmora"))); // Debian's folder is the package's
    // The desktop entry must declare the collection MIME type, pass the file to the editor as %f
    // and name the window class.
    const std::string desktop = readFile(installed("share/applications/velmora.desktop"));
    EXPECT_NE(desktop.find("MimeType=application/x-velmora-collection;"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=Velmora %f"), std::string::npos);
    EXPECT_NE(desktop.find("StartupWMClass=Velmora"), std::string::npos);
}

// The editor opens a two-note collection with the driver plugin loaded, and the plugin exports it
// to notes-viewer. Then the export is run with a probe plugin that prints what its window shows.
TEST_F(InstallTest, TheInstalledEditorExportsAProgramThatShowsTheNotes) {
    ASSERT_TRUE(installed_);
    TempFolder work;
    // One title holds non-ASCII bytes, so the export must carry them through; ui::toQString turns
    // the same bytes into the expected item text.
    writeCollection(work.file("Notes"), {{"Zupa \xBF\xF3\xB3ta", "dynia"}, {"Alfa", "pierwsza"}});
    const QString exported = QString::fromStdString(work.file("notes-viewer"));
    const ProcessRun editor =
        runProgram(QString::fromStdString(installed("bin/Velmora")), {"Notes"},
                   QString::fromStdString(work.path()), "velmorasaveexedriver",
                   VELMORA_DRIVER_PLUGIN_DIR, exported);
    // Code 0 and "exported" mean the driver triggered the Exe item and the export returned. A
    // message box instead gives code 3 and its text in the output shown here.
    ASSERT_EQ(editor.code, 0) << editor.output.toStdString();
    EXPECT_EQ(editor.output, "exported\n");
    ASSERT_TRUE(fs::exists(exported.toStdString()));

    // The export starts as a program and shows the notes in title order.
    const ProcessRun viewer = runProgram(exported, {}, QString::fromStdString(work.path()),
                                         "velmorawindowprobe", VELMORA_PROBE_PLUGIN_DIR);
    EXPECT_EQ(viewer.code, 0);
    // Empty lines are skipped, so a trailing newline does not add an entry; items must come in
    // title order.
    EXPECT_EQ(viewer.output.split('\n', Qt::SkipEmptyParts),
              QStringList({"window notes-viewer", "item Alfa",
                           "item " + ui::toQString("Zupa \xBF\xF3\xB3ta"), "title Alfa"}));
}

// The installed program `name` run with `arguments` in `folder` (offscreen,
// so that one that opened a window by mistake would show it nowhere).
ProcessRun runInstalled(const std::string &program, const QStringList &arguments,
                        const QString &folder, QString *errors = nullptr) {
    // Unlike runProgram, this loads no plugin. Standard error is handed back only when errors is
    // given.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QString::fromStdString(program), arguments);
    // A timeout here means the program stayed open instead of printing and exiting.
    if (!process.waitForFinished(kProcessLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program << " opened instead of answering";
        return {};
    }
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// Each program must print its version line for --version, -v and -V, exit with 0, and create
// nothing in the working folder.
TEST_F(InstallTest, TheInstalledProgramsAnswerVersionUnderEachName) {
    ASSERT_TRUE(installed_);
    // Most rows are the program name and the suite version. Three programs print their own
    // version, followed by the suite version in brackets.
    const QString suite = QString::fromLatin1(kSuiteVersion);
    const struct {
        const char *program;
        QString version;
    } rows[] = {
        {"Velmora", "Velmora " + suite},
        {"Ostrak", "Ostrak 2002-09-02 (Velmora suite " + suite + ")"},
        {"Dravik", "Dravik " + suite},
        {"VelmoraHelp", "VelmoraHelp " + suite},
        {"Fenwold", "Fenwold 2003-03-02 (Velmora suite " + suite + ")"},
        {"Ambrel", "Ambrel 2003-08-12 (Velmora suite " + suite + ")"},
        {"velmora-cli", "velmora-cli " + suite},
    };
    TempFolder work;
    const QString folder = QString::fromStdString(work.path());
    for (const auto &row : rows) {
        for (const char *option : {"--version", "-v", "-V"}) {
            SCOPED_TRACE(std::string(row.program) + " " + option);
            const ProcessRun run =
                runInstalled(installed(std::string("bin/") + row.program), {option}, folder);
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.output, row.version + "\n");
        }
    }
    // Nothing was taken for a collection: "Velmora -v" once made -v.ind.
    EXPECT_TRUE(fs::is_empty(work.path()));
}

// An unknown option must give exit code 2. Standard error must name the program and the option,
// with the usage on the very next line, and nothing may be written to the folder.
TEST_F(InstallTest, AnUnknownOptionIsRefusedAndCreatesNothing) {
    ASSERT_TRUE(installed_);
    TempFolder work;
    const QString folder = QString::fromStdString(work.path());
    for (const char *program : {"Velmora", "Ostrak", "Fenwold", "Ambrel", "VelmoraHelp"}) {
        SCOPED_TRACE(program);
        QString errors;
        const ProcessRun run =
            runInstalled(installed(std::string("bin/") + program), {"-x"}, folder, &errors);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(errors.contains(QString(program) + ": unknown option '-x'\nUsage: " + program))
            << errors.toStdString();
    }
    EXPECT_TRUE(fs::is_empty(work.path()));
}

/// The option names of a usage text's "Options:" section.
QStringList usageOptions(const QString &usage) {
    // Scans the lines after the "\nOptions:\n" heading; without that heading the result is empty.
    // The list is sorted so the comparison with the manual page does not depend on order.
    QStringList names;
    const qsizetype start = usage.indexOf("\nOptions:\n");
    if (start < 0)
        return names;
    // 10 is the length of "\nOptions:\n", so the scan starts on the first option line. Any later
    // line that does not start with "  -" is skipped.
    for (const QString &line : usage.mid(start + 10).split('\n')) {
        if (!line.startsWith("  -"))
            continue;
        // "  -v, -V, --version  print ..." and "  --raw   text ...": the
        // names stand before the first run of two blanks.
        const QString head = line.mid(2).section("  ", 0, 0);
        // "-v, -V, --version" splits into -v, -V and --version; a word without a leading dash,
        // such as an argument name, is dropped.
        for (const QString &word : head.split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts)) {
            if (word.startsWith('-'))
                names << word;
        }
    }
    names.sort();
    return names;
}

/// The section titles of a manual page and the option names of the lines
/// that follow ".TP" in its OPTIONS section.
struct ManPage {
    // sections stay in page order; options are sorted.
    QStringList sections;
    QStringList options;
};

// Reads the page through gzip -dc. Each ".SH " line starts a section. Inside OPTIONS, each ".TP"
// makes the following line the option heading.
ManPage readManPage(const std::string &gzipped) {
    QProcess gunzip;
    gunzip.start("gzip", {"-dc", QString::fromStdString(gzipped)});
    EXPECT_TRUE(gunzip.waitForFinished(kProcessLimitMs));
    const QStringList lines = QString::fromUtf8(gunzip.readAllStandardOutput()).split('\n');
    ManPage page;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Titles keep all text after ".SH ". value() on an empty list gives an empty string, so no
        // .TP counts before the first section.
        if (lines[i].startsWith(".SH ")) {
            page.sections << lines[i].mid(4);
        } else if (page.sections.value(page.sections.size() - 1) == "OPTIONS" &&
                   lines[i] == ".TP" && i + 1 < lines.size()) {
            QString head = lines[i + 1];
            // ".B \-h, \-\-help" becomes "-h, --help": escaped dashes are unescaped, a leading
            // macro is removed and quotes are dropped. Then only the words starting with a dash
            // are kept.
            head.replace("\\-", "-").remove(QRegularExpression("^\\.[A-Z]+ ")).remove('"');
            for (const QString &word :
                 head.split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts)) {
                if (word.startsWith('-'))
                    page.options << word;
            }
        }
    }
    // Sorted like usageOptions, so equal sets in any order compare equal.
    page.options.sort();
    return page;
}

// For each program, the --help options and the manual page options must match, and the page must
// hold the required sections in order.
TEST_F(InstallTest, EveryManualPageHasItsSectionsAndTheOptionsOfTheUsage) {
    ASSERT_TRUE(installed_);
    TempFolder work;
    const QStringList required{"NAME",        "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                               "EXIT STATUS", "FILES",    "SEE ALSO"};
    for (const char *program :
         {"Velmora", "Ostrak", "Dravik", "VelmoraHelp", "Fenwold", "Ambrel", "velmora-cli"}) {
        SCOPED_TRACE(program);
        const ProcessRun help = runInstalled(installed(std::string("bin/") + program), {"--help"},
                                             QString::fromStdString(work.path()));
        const QStringList fromUsage = usageOptions(help.output);
        // An empty list, as when the Options heading is missing, fails here.
        EXPECT_TRUE(fromUsage.contains("--help") && fromUsage.contains("-V"))
            << fromUsage.join(' ').toStdString();
        const ManPage page =
            readManPage(installed("share/man/man1/" + std::string(program) + ".1.gz"));
        // Equality needs the same options and the same number of each, so an option listed twice
        // on one side fails.
        EXPECT_EQ(page.options, fromUsage);
        // The sections every page has, in this order; others may stand between.
        qsizetype at = -1;
        for (const QString &section : required) {
            const qsizetype found = page.sections.indexOf(section);
            EXPECT_GT(found, at) << section.toStdString();
            // max keeps at from going back after a failure, so later sections are still checked
            // against the furthest position.
            at = std::max(at, found);
        }
    }
}

} // namespace
} // namespace velmora::test
