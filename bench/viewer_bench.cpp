// viewer_bench: Ostrak on a note of 10 MB, against QTextLayout.
//
//   viewer_bench [--runs N] [--mb M]
//
// Makes a collection in a temporary folder whose second note holds M MB
// (10 when not given) of words in paragraphs of every length, Polish
// letters, tabs and empty paragraphs, starts the viewer on it (offscreen
// unless QT_QPA_PLATFORM says otherwise) and measures, N times each (3 when
// not given), taking the median:
//   wrap_ms    wrapping the whole note at the page's width in the page font
//              (PageLines, as the first paint after showing a note does,
//              the font's widths measured afresh);
//   layout_ms  the peer: laying out the same paragraphs with QTextLayout in
//              the same font and width;
//   scroll_ms  one scroll step near the note's end: the scroll bar moved
//              by one arrow step and the page repainted;
//   show_ms    a click on the note: reading it, wrapping it, the first paint.
// Prints one line, "wrap_ms X layout_ms Y scroll_ms Z show_ms W", the
// targets being wrap_ms <= 1.0 x layout_ms and scroll_ms <= 0.1 x layout_ms.
// A message box that the viewer would show ends the program with 2.
#include "base/dialogs.h"
#include "ui/pickers.h"
#include "viewer/core/page_lines.h"
#include "viewer/frm_main.h"
#include "viewer/page_widget.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using velmora::Text;

class NoDialogs : public velmora::Dialogs {
public:
    velmora::DialogAnswer message(const Text &text, velmora::MessageIcon, velmora::MessageButtons,
                                  velmora::DialogAnswer, const Text &) override {
        std::fprintf(stderr, "viewer_bench: unexpected message: %s\n", text.c_str());
        std::exit(2);
    }
    Text input(const Text &prompt, const Text &, const Text &) override {
        std::fprintf(stderr, "viewer_bench: unexpected input box: %s\n", prompt.c_str());
        std::exit(2);
    }
    Text maskedInput(const Text &prompt, const Text &title, const Text &answer) override {
        return input(prompt, title, answer);
    }
    void beep() override {}
};

/// `bytes` of words from a fixed seed: paragraphs of 0 to 20,000
/// characters (most a few hundred), some starting with blanks, tabs inside.
Text makeNote(size_t bytes) {
    static const char *const words[] = {"za\xbf\xf3\xb3\xe6",
                                        "g\xea\x9cl\xb9",
                                        "ja\x9f\xf1",
                                        "presentation",
                                        "viewer",
                                        "note",
                                        "the",
                                        "of",
                                        "and",
                                        "Konstantynopolita\xf1"
                                        "czykowianeczka",
                                        "W",
                                        "AVATAR",
                                        "office",
                                        "To",
                                        "\xa3\xf3"
                                        "d\x9f",
                                        "1234567890",
                                        "(quoted)",
                                        "\"words\"",
                                        "i",
                                        "\x8cwiebodzin"};
    std::mt19937 random(20260102);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    Text note;
    note.reserve(bytes + 1024);
    while (note.size() < bytes) {
        const size_t kind = pick(100);
        const size_t length = kind < 5 ? 0 : kind < 85 ? 40 + pick(600) : 1000 + pick(19000);
        if (pick(10) == 0)
            note += "    ";
        const size_t end = note.size() + length;
        while (note.size() < end) {
            note += words[pick(std::size(words))];
            note += pick(25) == 0 ? '\t' : ' ';
        }
        note += "\r\n";
    }
    return note;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return msSince(start);
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "viewer_bench: cannot write %s\n", path.c_str());
        std::exit(2);
    }
}

} // namespace

int main(int argc, char **argv) {
    int runs = 3;
    double megabytes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--mb") == 0)
            megabytes = std::atof(argv[i + 1]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // "a" is a one-line note shown first; "big" is the note measured.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "viewer_bench: no temporary folder\n");
        return 2;
    }
    const Text big = makeNote(static_cast<size_t>(megabytes * 1024 * 1024));
    const Text small = "a short note";
    writeFile("Bench.txb", small + big);
    writeFile("Bench.ind", "0 " + std::to_string(small.size()) + " a\r\n" +
                               std::to_string(small.size()) + " " + std::to_string(big.size()) +
                               " big\r\n");

    NoDialogs dialogs;
    velmora::ui::QtPickers pickers;
    velmora::viewer::FrmMain window(dialogs, pickers);
    window.Form_Load({});
    QApplication::processEvents();
    velmora::viewer::PageWidget *page = window.page();
    const velmora::viewer::TextArea area = window.textArea();
    const QFont font = page->font();

    std::vector<double> show;
    std::vector<double> scroll;
    for (int run = 0; run < runs; ++run) {
        auto select = [&window](int row) {
            window.lstN->selectionModel()->setCurrentIndex(window.lstN->model()->index(row, 0),
                                                           QItemSelectionModel::ClearAndSelect);
        };
        select(0);
        page->repaint();
        show.push_back(timed([&] {
            select(1);
            page->repaint();
        }));
        // Arrow steps near the end, each painted.
        window.vsbA->setValue(window.vsbA->maximum() - 40);
        page->repaint();
        for (int step = 0; step < 20; ++step) {
            scroll.push_back(timed([&] {
                window.vsbA->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                page->repaint();
            }));
        }
    }
    if (window.noteText().size() != big.size()) {
        std::fprintf(stderr, "viewer_bench: the note was not shown\n");
        return 2;
    }

    std::vector<double> wrap;
    size_t lines = 0;
    for (int run = 0; run < runs; ++run) {
        velmora::viewer::PageLines pageLines;
        pageLines.setNote(big);
        wrap.push_back(timed([&] {
            lines = static_cast<size_t>(
                pageLines
                    .wrap(area, 0, window.lineHeight(), false, velmora::viewer::pageFontOf(font))
                    .lineCount);
        }));
    }

    // The peer lays out the same paragraphs, turned into Qt's text first.
    std::vector<QString> paragraphs;
    for (std::string_view paragraph : velmora::viewer::splitParagraphs(big))
        paragraphs.push_back(velmora::viewer::printableText(paragraph));
    std::vector<double> layout;
    size_t layoutLines = 0;
    for (int run = 0; run < runs; ++run) {
        layout.push_back(timed([&] {
            layoutLines = 0;
            for (const QString &paragraph : paragraphs) {
                QTextLayout textLayout(paragraph, font);
                QTextOption option;
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                textLayout.setTextOption(option);
                textLayout.beginLayout();
                for (QTextLine line = textLayout.createLine(); line.isValid();
                     line = textLayout.createLine()) {
                    line.setLineWidth(area.width);
                    ++layoutLines;
                }
                textLayout.endLayout();
            }
        }));
    }

    std::fprintf(
        stderr, "viewer_bench: %.1f MB, width %.0f px, %zu lines (QTextLayout %zu), %d runs\n",
        static_cast<double>(big.size()) / (1024 * 1024), area.width, lines, layoutLines, runs);
    std::printf("wrap_ms %.2f layout_ms %.2f scroll_ms %.3f show_ms %.2f\n", median(wrap),
                median(layout), median(scroll), median(show));
    return 0;
}
