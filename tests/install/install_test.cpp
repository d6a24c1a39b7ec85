// The suite installed into a temporary prefix as a package would lay it
// out: the files in place, and the installed editor exporting a collection
// with S/Exe (driven by a plugin, as a person would use it) into a program
// that starts and shows the notes.
#include "support/collection_builder.h"
#include "support/temp_folder.h"
#include "ui/text_bridge.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Generous for a sanitizer build; a healthy run takes a second or two.
constexpr int kProcessLimitMs = 60000;

struct ProcessRun {
    int code = -1;
    QString output;
};

ProcessRun runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                      const QString &plugin, const QString &pluginDir,
                      const QString &driverOut = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", pluginDir);
    env.insert("QT_QPA_GENERIC_PLUGINS", plugin);
    if (!driverOut.isEmpty())
        env.insert("VELMORA_DRIVER_OUT", driverOut);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(kProcessLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new TempFolder;
        const std::string command = std::string("\"") + VELMORA_CMAKE_COMMAND + "\" --install \"" +
                                    VELMORA_BUILD_DIR + "\" --prefix \"" + prefix_->path() +
                                    "\" > /dev/null";
        installed_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    std::string installed(const std::string &relative) const {
        return prefix_->path() + "/" + relative;
    }

    static TempFolder *prefix_;
    static bool installed_;
};

TempFolder *InstallTest::prefix_ = nullptr;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, EveryFileIsInItsPlace) {
    ASSERT_TRUE(installed_);
    for (const char *program :
         {"Velmora", "Ostrak", "Dravik", "Fenwold", "Ambrel", "velmora-cli", "VelmoraHelp"}) {
        SCOPED_TRACE(program);
        struct stat st {};
        ASSERT_EQ(::stat(installed(std::string("bin/") + program).c_str(), &st), 0);
        EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    }
    for (const char *file :
         {"share/applications/velmora.desktop", "share/applications/ostrak.desktop",
          "share/applications/fenwold.desktop", "share/applications/ambrel.desktop",
          "share/mime/packages/velmora.xml", "share/icons/hicolor/scalable/apps/velmora.svg",
          "share/icons/hicolor/scalable/mimetypes/application-x-velmora-collection.svg",
          "share/man/man1/Velmora.1", "share/man/man1/velmora-cli.1", "share/man/man1/Ostrak.1",
          "share/man/man1/Dravik.1", "share/man/man1/Fenwold.1", "share/man/man1/Ambrel.1"})
        EXPECT_TRUE(fs::exists(installed(file))) << file;
    const std::string desktop = readFile(installed("share/applications/velmora.desktop"));
    EXPECT_NE(desktop.find("MimeType=application/x-velmora-collection;"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=Velmora %f"), std::string::npos);
}

TEST_F(InstallTest, TheInstalledEditorExportsAProgramThatShowsTheNotes) {
    ASSERT_TRUE(installed_);
    TempFolder work;
    writeCollection(work.file("Notes"), {{"Zupa \xBF\xF3\xB3ta", "dynia"}, {"Alfa", "pierwsza"}});
    const QString exported = QString::fromStdString(work.file("notes-viewer"));
    const ProcessRun editor =
        runProgram(QString::fromStdString(installed("bin/Velmora")), {"Notes"},
                   QString::fromStdString(work.path()), "velmorasaveexedriver",
                   VELMORA_DRIVER_PLUGIN_DIR, exported);
    ASSERT_EQ(editor.code, 0) << editor.output.toStdString();
    EXPECT_EQ(editor.output, "exported\n");
    ASSERT_TRUE(fs::exists(exported.toStdString()));

    // The export starts as a program and shows the notes in title order.
    const ProcessRun viewer = runProgram(exported, {}, QString::fromStdString(work.path()),
                                         "velmorawindowprobe", VELMORA_PROBE_PLUGIN_DIR);
    EXPECT_EQ(viewer.code, 0);
    EXPECT_EQ(viewer.output.split('\n', Qt::SkipEmptyParts),
              QStringList({"window notes-viewer", "item Alfa",
                           "item " + ui::toQString("Zupa \xBF\xF3\xB3ta"), "title Alfa"}));
}

TEST_F(InstallTest, TheInstalledProgramsAnswerVersion) {
    ASSERT_TRUE(installed_);
    for (const char *program :
         {"Velmora", "Ostrak", "Dravik", "Fenwold", "Ambrel", "velmora-cli"}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen"); // a program that opened a window would show
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(installed(std::string("bin/") + program)),
                      {"--version"});
        if (!process.waitForFinished(kProcessLimitMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program << " opened instead of answering";
            continue;
        }
        EXPECT_EQ(process.exitCode(), 0) << program;
        EXPECT_TRUE(
            QString::fromUtf8(process.readAllStandardOutput()).startsWith(QString(program) + " "))
            << program;
    }
}

} // namespace
} // namespace velmora::test
