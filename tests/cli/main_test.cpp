// The velmora-cli program as a real process started by /bin/sh: its bytes on
// standard input, output and error, and its exit code.
#include "support/collection_builder.h"
#include "support/temp_folder.h"
#include "ui/text_bridge.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawn below hands this environment to /bin/sh unchanged, so the program sees the test's
// own variables unless a script sets one, as the locale test does with LC_ALL.
extern char **environ;

namespace {

// The outcome of one run. code stays -1 when the spawn fails or the child ends other than by exit,
// for instance by the SIGKILL sent on a timeout.
struct Process {
    int code = -1;
    std::string out;
    std::string err;
};

// Quotes `s` for the shell.
std::string shellQuote(const std::string &s) {
    std::string q = "'";
    // Single quotes keep everything literal except a quote itself, which becomes '\'' (close,
    // escaped quote, reopen). For example, it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Quoted once, so a build path with blanks survives in every script built below.
const std::string kCli = shellQuote(VELMORA_CLI_PATH);

// Runs `script` with /bin/sh -c, writes `input` to its standard input and
// collects standard output and error until both close. With `keepInputOpen`
// standard input stays open (and empty) until then, as a terminal would; a
// child that waits for it is killed after a generous delay and the run fails.
Process runShell(const std::string &script, const std::string &input, bool keepInputOpen = false) {
    Process result;
    int in[2], out[2], err[2];
    // Each pipe's [0] is its read end and its [1] its write end. A failure here only records a
    // test failure and returns with code -1.
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // After the dup2s the child closes all six originals and keeps only fds 0 to 2. A stray copy
    // of a write end in the child would keep its own input, or the parent's outputs, from ever
    // reaching end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    // The test ignores SIGPIPE below; the child gets the default back.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Only the signals in `defaults` are reset, and only with this flag set. Without it, an
    // ignored SIGPIPE would carry through exec into sh and the program.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    const char *argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, hence strerror(spawned)
    // below.
    const int spawned =
        posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    // The parent drops the child's ends. While the parent held out[1] or err[1], its reads could
    // never see end of file.
    close(err[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
        for (int fd : {in[1], out[0], err[0]})
            close(fd);
        return result;
    }

    // A child that does not read its input must not kill the test.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // While the loop runs, a write to a child that has closed its input fails with EPIPE instead
    // of killing the test. The old disposition is restored after the loop.
    sigaction(SIGPIPE, &ignore, &previous);
    // Non-blocking writes return once the pipe is full. Without this, a big input (300000 bytes in
    // LargeInputPassesWhole) would block the parent while the child blocks on output nobody reads.
    fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);

    int inFd = in[1];
    size_t written = 0;
    // Empty input is closed at once, so the child sees end of file straight away. With
    // keepInputOpen the fd stays open with no data, so a reading child waits.
    if (input.empty() && !keepInputOpen) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    int idleRounds = 0;
    // Only the two output streams decide when the run ends; the input side never does.
    while (outOpen || errOpen) {
        // inFd may be -1 here. The count passed to poll leaves fds[2] out whenever nothing remains
        // to write.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        const bool writing = inFd >= 0 && written < input.size();
        const int ready = poll(fds, writing ? 3 : 2, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        // A 1000 ms timeout and 30 idle rounds allow about 30 s with no event at all. After the
        // kill the pipes close, the loop ends on end of file, and code becomes -1.
        if (ready == 0) {
            if (++idleRounds == 30) {
                ADD_FAILURE() << "the program did not finish: " << script;
                kill(pid, SIGKILL);
            }
            continue;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // POLLHUP alone is still read: data sent before the hangup comes first, and then read
            // returns 0, which marks that stream closed. A read error closes it too.
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        // POLLERR or POLLHUP on the write end means the child closed its input. The write then
        // fails with EPIPE, and the rest of the input counts as written.
        if (writing && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            // EAGAIN only means the pipe is full; the remainder is written at the next POLLOUT.
            if (n < 0 && errno != EAGAIN) // the child closed its input early
                written = input.size();
            // Closing once everything is written gives the child end of file. With keepInputOpen
            // the fd stays open until after the loop.
            if (written == input.size() && !keepInputOpen) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    // Reached only when the input was kept open, or never closed inside the loop.
    if (inFd >= 0)
        close(inFd);
    close(out[0]);
    close(err[0]);
    sigaction(SIGPIPE, &previous, nullptr);

    int status = 0;
    // Reaps the child even after a kill; EINTR only repeats the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // For a child killed by a signal, WIFEXITED is false.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// --- the two examples from the README ---------------------------------------------

TEST(CliProcessTest, UppercasesPolishLettersInUtf8) {
    // Here the input comes from printf inside the shell, so runShell's own input is empty and
    // closed at once.
    const Process p =
        runShell("printf 'za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87' | " + kCli + " convert ucase", "");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "ZA\xC5\xBB\xC3\x93\xC5\x81\xC4\x86"); // ZAŻÓŁĆ
    EXPECT_EQ(p.err, "");
}

TEST(CliProcessTest, RepairsAnEntityWithItsMessage) {
    const Process p = runShell("printf '&#261;' | " + kCli + " repair entities", "");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "\xC4\x85"); // ą
    EXPECT_EQ(p.err, "1 characters converted\n");
}

// --- bytes ------------------------------------------------------------------------

TEST(CliProcessTest, RawKeepsNulAndCrLf) {
    // Explicit lengths are needed because the literals hold NUL bytes, and a plain char-pointer
    // constructor would stop at the first. The output is 9 bytes to the input's 10: only the one
    // CR CR LF run loses a byte.
    const std::string in("a\0b\r\r\n\xB9\0\r\n", 10);
    // exec makes the program itself the spawned process, so its exit status and a timeout's
    // SIGKILL are its own, not the shell's.
    const Process p = runShell("exec " + kCli + " --raw lines 1313", in);
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, std::string("a\0b\r\n\xB9\0\r\n", 9));
    EXPECT_EQ(p.err, "1\n\"13 13 10\" converted to \"13 10\"\n");
}

TEST(CliProcessTest, LargeInputPassesWhole) {
    std::string in;
    for (int i = 0; i < 50000; ++i)
        in += "ab\r\r\n" + std::string(1, static_cast<char>(i % 256));
    std::string expected;
    for (int i = 0; i < 50000; ++i)
        expected += "ab\r\n" + std::string(1, static_cast<char>(i % 256));
    const Process p = runShell("exec " + kCli + " --raw lines 1313", in);
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out.size(), expected.size());
    // EXPECT_TRUE reports a mismatch without printing both 250000-byte strings.
    EXPECT_TRUE(p.out == expected);
    EXPECT_EQ(p.err, "50000\n\"13 13 10\" converted to \"13 10\"\n");
}

TEST(CliProcessTest, Utf8OutsideWindows1250BecomesQuestionMark) {
    // Cyrillic zhe, then ą.
    const Process p = runShell("exec " + kCli + " convert ucase", "\xD0\xB6\xC4\x85");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "?\xC4\x84");
    EXPECT_EQ(p.err,
              "velmora-cli: 1 characters outside Windows-1250 (or bytes not UTF-8) replaced by "
              "\"?\"\n");
}

TEST(CliProcessTest, ReplaceTakesUtf8Arguments) {
    // The two arguments reach the program as UTF-8 in argv. Standard error gives the count, then
    // FROM, "replaced with" and TO, each on its own line.
    const Process p = runShell("exec " + kCli + " replace '\xC4\x85' '\xC4\x99'", "z\xC4\x85"
                                                                                  "b");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "z\xC4\x99"
                     "b");
    EXPECT_EQ(p.err, "1\n\xC4\x85\nreplaced with\n\xC4\x99\n");
}

// --- collections ------------------------------------------------------------------------

TEST(CliProcessTest, AddReadsStandardInputAndListAnswersWithoutIt) {
    const velmora::test::TempFolder folder;
    const std::string notes = shellQuote(folder.file("Notes"));
    const Process add = runShell(
        "exec " + kCli + " add " + notes + " 'Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87'", "one\ntwo\n");
    EXPECT_EQ(add.code, 0);
    EXPECT_EQ(add.err, "");
    // Line ends from standard input are stored as CR LF in the note body.
    EXPECT_EQ(velmora::test::readCollection(folder.file("Notes")),
              (std::vector<velmora::test::Note>{{"Za\xBF\xF3\xB3\xE6", "one\r\ntwo\r\n"}}));

    // Standard input stays open, as at a terminal: list does not wait for it.
    const Process list = runShell("exec " + kCli + " list " + notes, "", /*keepInputOpen=*/true);
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n");
    EXPECT_EQ(list.err, "");
}

TEST(CliProcessTest, ALockedCollectionWithoutATerminalIsRefused) {
    const velmora::test::TempFolder folder;
    velmora::test::writeCollection(folder.file("Locked"), {{"a", "*word"}});
    // The word offered on standard input is not used: with no terminal the locked collection is
    // refused with exit code 1 and nothing on standard output.
    const Process refused = runShell("exec " + kCli + " list " + shellQuote(folder.file("Locked")),
                                     "word\n", /*keepInputOpen=*/true);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "wrong access word\n");

    // The same word read from a file opens the collection, trailing newline and all.
    velmora::test::writeFile(folder.file("word"), "word\n");
    const Process opened =
        runShell("exec " + kCli + " --access-word-file " + shellQuote(folder.file("word")) +
                     " list " + shellQuote(folder.file("Locked")),
                 "");
    EXPECT_EQ(opened.code, 0);
    EXPECT_EQ(opened.out, "a\n");
}

TEST(CliProcessTest, ExportExeFindsDravikBesideTheProgram) {
    // A copy of the program in a folder of its own, so that what lies beside
    // it is known.
    const velmora::test::TempFolder folder;
    // The copy sits alone in a new folder, so "Dravik" is looked for beside the copy and not
    // beside the build's program.
    const std::string cli = folder.file("velmora-cli");
    std::filesystem::copy_file(VELMORA_CLI_PATH, cli);
    velmora::test::writeCollection(folder.file("Notes"), {{"a", "x"}});
    const std::string exportExe = "exec " + shellQuote(cli) + " export exe " +
                                  shellQuote(folder.file("Notes")) + " " +
                                  shellQuote(folder.file("out"));

    const Process missing = runShell(exportExe, "");
    EXPECT_EQ(missing.code, 1);
    // A missing Dravik is reported as its path followed by "missing", and no output file is
    // created.
    EXPECT_EQ(missing.err, folder.file("Dravik") + "\nmissing\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("out")));

    // Six fake bytes stand in for the viewer, so the export's first bytes can be checked exactly.
    velmora::test::writeFile(folder.file("Dravik"), "DRAVIK");
    const Process done = runShell(exportExe, "");
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(velmora::test::readFile(folder.file("out")),
              std::string("DRAVIK\x01\0a\x01\0xqoex\x06\0\0\0", 20));
}

// --- the run log's date -----------------------------------------------------------

// The windows stamp a run-log record with the user's short date and long
// time in local time (QtClock); velmora-cli writes the same form, whatever
// the user's locale.
TEST(CliProcessTest, RunLogRecordsCarryTheUsersShortDateAndLongTime) {
    // Each pair gives the LC_ALL value for the child and the QLocale name used to build the
    // expected form.
    const std::pair<const char *, const char *> locales[] = {
        {"pl_PL.UTF-8", "pl_PL"}, {"en_US.UTF-8", "en_US"}, {"C", "C"}};
    for (const auto &[environment, name] : locales) {
        SCOPED_TRACE(environment);
        const velmora::test::TempFolder folder;
        // A note without a "??F=" line misses its lines: one warning record.
        velmora::test::writeCollection(folder.file("Site"), {{"note", "Velmora\r\nline"}});
        // before and after bracket the run. The loop at 443 starts at before cut to the whole
        // second and steps by one second up to after: for instance, 12:00:00.700 to 12:00:01.200
        // yields the forms for 12:00:00 and 12:00:01.
        const QDateTime before = QDateTime::currentDateTime();
        const Process p = runShell("cd " + shellQuote(folder.path()) + " && LC_ALL=" + environment +
                                       " exec " + kCli + " generate Site note",
                                   "");
        const QDateTime after = QDateTime::currentDateTime();
        EXPECT_EQ(p.code, 1);
        const std::string log = velmora::test::readFile(folder.file("_Velmora.log"));
        const std::string head = "=== Velmora 5.1.27  ";
        ASSERT_TRUE(log.starts_with(head)) << log;
        const QLocale locale(QString::fromLatin1(name));
        std::vector<std::string> forms; // one for each second the run may have taken
        for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
            forms.push_back(velmora::ui::toText(locale.toString(t.date(), QLocale::ShortFormat) +
                                                " " +
                                                locale.toString(t.time(), QLocale::LongFormat)));
        // The stamp is the text between the head and the next double blank.
        const std::string stamp =
            log.substr(head.size(), log.find("  ", head.size()) - head.size());
        EXPECT_NE(std::find(forms.begin(), forms.end(), stamp), forms.end())
            << stamp << " is not " << forms.front();
    }
}

// --- help and errors ----------------------------------------------------------------

TEST(CliProcessTest, HelpExitsZeroWithoutWaitingForInput) {
    for (const char *option : {"--help", "-h"}) {
        // keepInputOpen proves that help answers without reading its input: a read would hang
        // until the kill.
        const Process p = runShell("exec " + kCli + " " + option, "", /*keepInputOpen=*/true);
        EXPECT_EQ(p.code, 0) << option;
        EXPECT_TRUE(p.out.starts_with("Usage: velmora-cli [--raw] [--access-word-file FILE] "
                                      "COMMAND ARGS\n"))
            << p.out;
        EXPECT_NE(p.out.find("replace FROM TO"), std::string::npos);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CliProcessTest, UsageErrorsExitTwo) {
    // Each row holds the arguments and the first line expected on standard error; the usage text
    // must follow that line directly.
    const std::pair<std::string, std::string> rows[] = {
        {"frobnicate", "velmora-cli: unknown command 'frobnicate'\n"},
        {"", "velmora-cli: missing command\n"},
        {"--nope convert ucase", "velmora-cli: unknown option '--nope'\n"},
        {"replace a", "velmora-cli: wrong number of arguments for 'replace FROM TO': expected "
                      "FROM TO, got 1\n"},
    };
    for (const auto &[args, firstLine] : rows) {
        // The text is there, but a usage error answers without it.
        const Process p = runShell("exec " + kCli + " " + args, "some text");
        EXPECT_EQ(p.code, 2) << args;
        EXPECT_EQ(p.out, "") << args;
        EXPECT_TRUE(p.err.starts_with(firstLine + "Usage: velmora-cli")) << p.err;
    }
}

} // namespace
