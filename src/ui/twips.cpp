/*
 * Converts between twips and the primary screen's logical pixels, using its logical horizontal
 * DPI.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace velmora::ui {

double pixelsPerTwip() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 DPI is assumed.
    double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi / 1440.0;
}

int twipsToPixels(double twips) {
    // Rounds to the nearest pixel; for example, 120 twips at 144 DPI give 120 x 0.1 = 12 pixels.
    return static_cast<int>(std::lround(twips * pixelsPerTwip()));
}

double pixelsToTwips(int pixels) {
    // Left unrounded, so converting to pixels and back may not return the starting twips.
    return pixels / pixelsPerTwip();
}

QRect twipsRect(double left, double top, double width, double height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

} // namespace velmora::ui
