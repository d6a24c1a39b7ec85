// Colours as the settings file keeps them, and as Qt draws them.
//
// A colour value is red + 256 x green + 65536 x blue. A negative value is a
// system colour (the top bit set, the element's number in the low byte); it
// is kept unchanged so that it goes back into the settings file as it came,
// and drawn with the palette role of the same element.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace velmora::viewer {

/// The colour to draw for `value`; a system colour takes its role in
/// `palette` (the window background for a number without one).
QColor colorOfValue(int32_t value, const QPalette &palette);

/// The value of `color`: red + 256 x green + 65536 x blue.
int32_t valueOfColor(const QColor &color);

} // namespace velmora::viewer
