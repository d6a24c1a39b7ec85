// What every window program of the suite sets up once its QApplication
// exists.
#pragma once

namespace velmora::ui {

/// Sets the program's `name` (the caption of its message boxes), the Fusion
/// style, which draws boxes, lists and buttons in their palette colours on
/// every desktop, and the font substitutes.
void setUpApplication(const char *name);

} // namespace velmora::ui
