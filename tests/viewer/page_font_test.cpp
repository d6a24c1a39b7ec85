// The page's lines in real fonts: the kept, summed wrapping that the window
// uses gives the lines of the plain rule measured with whole-pixel font
// metrics, as the page measured before.
#include "core/plain_page.h"
#include "viewer/core/line_breaker.h"
#include "viewer/core/page_lines.h"
#include "viewer/page_widget.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

QFont fontOf(const char *family, double points, bool bold = false, bool italic = false) {
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

const Text kPolish = "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1. Pchn\xb9\xe6 w t\xea "
                     "\xb3\xf3\x64\x9f je\xbf"
                     "a lub o\x9cm skrzy\xf1 fig. \xaf\xd3\xa3\xc6 \x8c\x8f\xd1\xa5\xca";

const Text kNotes[] = {
    // blanks at the break
    "The quick brown fox jumps over the lazy dog, and then again, and again "
    "until the line is far wider than any page it is shown on. AVATAR Tomorrow "
    "To Ty Yo LT office affluent.",
    "blanks   between    words     grow      longer       and        longer",
    // long words
    "Konstantynopolita\xf1"
    "czykowianeczka antidisestablishmentarianism "
    "Supercalifragilisticexpialidocious0123456789012345678901234567890",
    // tabs, lone CR and LF
    "name\tvalue\tmore\tcolumns\there\tand\tthere\ta\tb\tc\td\te\tf",
    "a lone\rCR here, a lone\nLF there,\n\rand LF CR in one paragraph",
    // empty paragraphs
    "\r\n\r\n  indented after two empty paragraphs\r\n\r\n\r\nend\r\n",
    // Polish letters
    kPolish + " " + kPolish + "\r\n" + kPolish,
};

const float kWidths[] = {14, 57.5f, 121, 240.25f, 433, 800};

TEST(PageFont, KeptLinesAreThoseOfThePlainRuleInRealFonts) {
    const QFont fonts[] = {
        // The page's fonts as designed and by default, and sizes at which
        // "ffi" is a 64th of a pixel off its pairs.
        fontOf("MS Sans Serif", 18),
        fontOf("Ms Sans Serif", 14),
        fontOf("MS Sans Serif", 9.75),
        fontOf("MS Sans Serif", 23.25),
        fontOf("Times New Roman", 15, false, true),
        fontOf("Courier New", 12, true),
        fontOf("Arial", 27.5),
    };
    for (const QFont &font : fonts) {
        const QFontMetrics metrics(font);
        // The page's measure before lines were kept: whole pixels.
        const viewer::MeasureText plain = [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(viewer::printableText(text));
        };
        const viewer::PageFont pageFont = viewer::pageFontOf(font);
        // The summed widths are what is compared, not the bisection that
        // stands in for fonts they cannot describe.
        EXPECT_TRUE(viewer::LineBreaker(pageFont).summed()) << font.key().toStdString();
        viewer::PageLines lines;
        for (const Text &note : kNotes) {
            lines.setNote(note);
            for (float width : kWidths) {
                SCOPED_TRACE(font.key().toStdString() + ", width " + std::to_string(width) + ": " +
                             note);
                const viewer::TextArea area{0, 0, width, 1e30f};
                std::vector<Text> got;
                for (const viewer::PageLine &line : lines.wrap(area, 0, 1, false, pageFont).lines)
                    got.push_back(line.text);
                EXPECT_EQ(got, plainLines(note, width, plain));
            }
        }
    }
}

} // namespace
} // namespace velmora::test
