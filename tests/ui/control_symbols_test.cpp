// The symbols shown for control characters must be in the font the package
// depends on, or a fresh machine shows empty boxes in their place.
#include "ui/control_symbols.h"

#include "ui/text_bridge.h"

#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(ControlSymbols, AreInDejaVuSans) {
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"))
        << "the package's font is missing on this machine";
    const QRawFont font = QRawFont::fromFont(QFont("DejaVu Sans"));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.familyName(), "DejaVu Sans");
    for (char16_t c = 0; c < 32; ++c)
        EXPECT_TRUE(font.supportsCharacter(QChar(controlSymbol(c)))) << "control " << int(c);
}

TEST(ControlSymbols, StandForNoCharacterOfANote) {
    // A symbol read back from a text box must mean its control character:
    // no byte of Windows-1250 may show as one of them.
    for (int byte = 0; byte < 256; ++byte) {
        const QString shown = toQString(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(shown.size(), 1);
        for (char16_t symbol : {kLoneCrSymbol, kLoneLfSymbol, kTabSymbol, kControlSymbol})
            EXPECT_NE(shown[0].unicode(), symbol) << "byte " << byte;
    }
}

TEST(ControlSymbols, TellTheLineBreaksAndTheTabApart) {
    EXPECT_NE(controlSymbol(u'\r'), controlSymbol(u'\n'));
    EXPECT_NE(controlSymbol(u'\t'), controlSymbol(u'\r'));
    EXPECT_NE(controlSymbol(u'\t'), controlSymbol(u'\n'));
}

} // namespace
} // namespace velmora::ui
