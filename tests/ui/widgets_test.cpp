// The colour helpers: a coloured button's face shows its table colour
// exactly, with a border and a pressed state that differ from it.
#include "ui/widgets.h"

#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

/// `widget` drawn in the style the programs use.
QImage drawn(QWidget &widget) {
    static QStyle *const fusion = QStyleFactory::create("Fusion");
    widget.setStyle(fusion);
    widget.resize(90, 30);
    return widget.grab().toImage();
}

TEST(SetBackColor, AButtonsFaceShowsItsColourExactly) {
    // Colours of the editor's buttons, among them the light ones that the
    // style used to lighten further and the saturated ones it washed out.
    for (unsigned value : {0xC0FFC0u, 0xFF0000u, 0x00FFFFu, 0xFF8080u, 0x00C000u, 0xFFC0FFu}) {
        QPushButton button;
        setBackColor(&button, rgb(value));
        const QImage image = drawn(button);
        const QColor centre = image.pixelColor(image.width() / 2, 4);
        const QColor low = image.pixelColor(image.width() / 2, image.height() - 5);
        EXPECT_EQ(centre.rgb(), rgb(value).rgb()) << std::hex << value;
        EXPECT_EQ(low.rgb(), rgb(value).rgb()) << std::hex << value << ": no gradient";
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        EXPECT_NE(edge.rgb(), rgb(value).rgb()) << std::hex << value << ": a visible border";
    }
}

TEST(SetBackColor, APressedButtonLooksPressed) {
    QPushButton button;
    setBackColor(&button, rgb(0x00FFFF));
    button.setDown(true);
    const QImage image = drawn(button);
    const QColor face = image.pixelColor(image.width() / 2, 4);
    EXPECT_NE(face.rgb(), rgb(0x00FFFF).rgb());
    EXPECT_LT(face.value(), rgb(0x00FFFF).value()) << "darker while held down";
}

TEST(SetBackColor, ChangingTheColourRepaintsTheFace) {
    // The export button changes colour with the chosen way of saving.
    QPushButton button;
    setBackColor(&button, rgb(0xC0FFC0));
    setBackColor(&button, rgb(0xFF8080));
    const QImage image = drawn(button);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 4).rgb(), rgb(0xFF8080).rgb());
}

TEST(SetBackColor, OtherWidgetsKeepThePaletteAndNoStyleSheet) {
    QLineEdit box;
    setBackColor(&box, rgb(0xC0FFFF));
    EXPECT_TRUE(box.styleSheet().isEmpty());
    EXPECT_EQ(box.palette().color(QPalette::Base), rgb(0xC0FFFF));
}

} // namespace
} // namespace velmora::ui
