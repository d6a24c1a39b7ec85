// The real viewer program made into an exported file and started as a
// process: it must find the notes behind itself. What the process shows is
// read through the window probe plugin, so the program carries no test hook.
#include "selfexec/self_exec_files.h"

#include "store/self_exec.h"
#include "support/temp_folder.h"
#include "ui/text_bridge.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Generous for a sanitizer build; a healthy run ends after a fraction of it.
constexpr int kProcessLimitMs = 20000;

/// Starts `program` offscreen with the probe and returns the lines it printed.
QStringList runProbed(const std::string &program) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", VELMORA_PROBE_PLUGIN_DIR);
    env.insert("QT_QPA_GENERIC_PLUGINS", "velmorawindowprobe");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(ui::fromNativePath(program), {});
    if (!process.waitForFinished(kProcessLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program << " did not end within " << kProcessLimitMs << " ms";
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

/// The lines the probe prints for a viewer window titled `caption`.
QStringList viewerLines(const QString &caption, const std::vector<NoteRecord> &notes) {
    QStringList lines{"window " + caption};
    for (const NoteRecord &note : notes)
        lines << "item " + ui::toQString(note.title);
    if (!notes.empty())
        lines << "title " + ui::toQString(notes.front().title);
    return lines;
}

class DravikProgramTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(DravikProgramTest, AnExportedFileStartsAndShowsItsNotes) {
    const std::vector<NoteRecord> notes = polishNotes();
    const std::string exported = folder.file("Notatki");
    writeSelfExecutable(VELMORA_DRAVIK_PATH, exported, notes, nullptr);
    ASSERT_TRUE(QFileInfo(ui::fromNativePath(exported)).isExecutable());

    EXPECT_EQ(runProbed(exported), viewerLines("Notatki", notes));
}

TEST_F(DravikProgramTest, ACopyUnderAnotherNameFindsItselfAndShowsThatName) {
    const std::vector<NoteRecord> notes = polishNotes();
    const std::string exported = folder.file("Notatki");
    writeSelfExecutable(VELMORA_DRAVIK_PATH, exported, notes, nullptr);
    const std::string copy = folder.file("Kopia.exe");
    ASSERT_TRUE(QFile::copy(ui::fromNativePath(exported), ui::fromNativePath(copy)));

    EXPECT_EQ(runProbed(copy), viewerLines("Kopia", notes));
}

TEST_F(DravikProgramTest, AnExportOfNoNotesShowsAnEmptyWindow) {
    const std::string exported = folder.file("Empty");
    writeSelfExecutable(VELMORA_DRAVIK_PATH, exported, {}, nullptr);

    EXPECT_EQ(runProbed(exported), (QStringList{"window Empty", "title "}));
}

TEST_F(DravikProgramTest, TheBareProgramReportsAWrongId) {
    const QStringList lines = runProbed(VELMORA_DRAVIK_PATH);

    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("message Wrong ID: ")) << lines[0].toStdString();
}

} // namespace
} // namespace velmora::test
