// The memory of Dravik's and Fenwold's windows on an exported file of
// millions of notes: each run opens one window on the file, waits until the
// list is laid out and painted, and ends, so that /usr/bin/time -v reports
// the window's peak (its "Maximum resident set size"). The target is three
// times the file plus 64 MB.
//
//   dravik_memory_bench make N FILE      writes FILE: a small stub, N empty
//                                        records and the trailer (4 N + 20
//                                        bytes)
//   dravik_memory_bench dravik FILE      Dravik's window on FILE
//   dravik_memory_bench fenwold FILE [BASE]
//                                        Fenwold's window loading FILE; with
//                                        BASE, then its Save to BASE.ind/.txb
//
// For example, 5 million empty records (a 20 MB file):
//   dravik_memory_bench make 5000000 /tmp/Empty5M
//   QT_QPA_PLATFORM=offscreen /usr/bin/time -v dravik_memory_bench dravik /tmp/Empty5M
// Each run prints the notes shown and how long the window took.
#include "base/dialogs.h"
#include "base/file_util.h"
#include "converter/fenwold_window.h"
#include "selfexec/dravik_window.h"
#include "ui/notes_browser.h"
#include "ui/text_bridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using velmora::DialogAnswer;
using velmora::MessageButtons;
using velmora::MessageIcon;
using velmora::Text;

/// Prints every message on standard error and answers every input box with
/// one fixed answer (the base name to save under).
class PrintingDialogs : public velmora::Dialogs {
public:
    explicit PrintingDialogs(Text answer) : answer_(std::move(answer)) {}

    DialogAnswer message(const Text &text, MessageIcon, MessageButtons buttons, DialogAnswer,
                         const Text &) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return buttons == MessageButtons::YesNo ? DialogAnswer::Yes : DialogAnswer::Ok;
    }
    Text input(const Text &, const Text &, const Text &) override { return answer_; }
    Text maskedInput(const Text &, const Text &, const Text &) override { return answer_; }
    void beep() override {}

private:
    Text answer_;
};

int usage() {
    std::fprintf(stderr, "usage: dravik_memory_bench make N FILE\n"
                         "       dravik_memory_bench dravik FILE\n"
                         "       dravik_memory_bench fenwold FILE [BASE]\n");
    return 2;
}

/// The file of `count` empty records behind a small stub, written in pieces
/// so that making it costs little memory itself.
int makeFile(long long count, const std::string &path) {
    velmora::BufferedOutputFile out(path);
    out.write("stub bytes standing for the viewer");
    const Text piece(4096 * 4, '\0'); // 4096 records of no title and no body
    long long left = count;
    while (left > 0) {
        const long long records = left < 4096 ? left : 4096;
        out.write(std::string_view(piece).substr(0, static_cast<size_t>(records * 4)));
        left -= records;
    }
    const auto length = static_cast<uint32_t>(count * 4);
    Text trailer = "qoex";
    for (int shift = 0; shift < 32; shift += 8)
        trailer += static_cast<char>((length >> shift) & 0xFF);
    out.write(trailer);
    out.close();
    return 0;
}

/// Runs the event loop until `list` is shown and laid out, then paints the
/// whole window once more, as the screen would.
void waitUntilShown(QWidget &window, QListView *list) {
    QElapsedTimer waited;
    waited.start();
    const bool hasRows = list->model()->rowCount() > 0;
    while (waited.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (list->isVisible() && (!hasRows || list->indexAt(QPoint(2, 2)).isValid()))
            break;
    }
    window.grab();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "make") {
        if (argc != 4)
            return usage();
        try {
            return makeFile(std::atoll(argv[2]), argv[3]);
        } catch (const velmora::Failure &f) {
            std::fprintf(stderr, "%s: %s\n", argv[3], f.message().c_str());
            return 1;
        }
    }
    if ((command != "dravik" && command != "fenwold") || argc > 4 ||
        (command == "dravik" && argc != 3))
        return usage();

    QApplication app(argc, argv);
    const QString file = velmora::ui::fromNativePath(argv[2]);
    PrintingDialogs dialogs(argc == 4 ? Text(argv[3]) : Text());
    QElapsedTimer timer;
    timer.start();
    if (command == "dravik") {
        velmora::selfexec::DravikWindow window(dialogs);
        if (!window.Form_Load(file))
            return 1;
        const qint64 loaded = timer.elapsed();
        window.show();
        waitUntilShown(window, window.lstN);
        std::printf("dravik: %d notes, read in %lld ms, shown in %lld ms\n", window.notes().count(),
                    static_cast<long long>(loaded), static_cast<long long>(timer.elapsed()));
        return 0;
    }
    velmora::converter::FenwoldWindow window(dialogs);
    window.show();
    window.Form_Load(file);
    waitUntilShown(window, window.browser->lstN);
    std::printf("fenwold: %d notes, shown in %lld ms", window.browser->notes().count(),
                static_cast<long long>(timer.elapsed()));
    if (argc == 4) {
        window.mnuSave->trigger();
        std::printf(", saved in %lld ms", static_cast<long long>(timer.elapsed()));
    }
    std::printf("\n");
    return 0;
}
