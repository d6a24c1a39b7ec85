// Twips (1440 to the inch) to logical pixels and back: pixels = twips x
// logical DPI / 1440, 15 twips a pixel at 96 DPI. Window layouts are given
// in twips so that they scale with the screen's DPI.
#pragma once

#include <QRect>

namespace velmora::ui {

/// Logical pixels per twip of the primary screen (1/15 at 96 DPI).
double pixelsPerTwip();

int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

/// A rectangle given as left, top, width, height in twips.
QRect twipsRect(double left, double top, double width, double height);

} // namespace velmora::ui
