// Font substitutes for the Windows font names that the suite's layouts and
// settings files use, so that fontconfig picks a font of the same metrics
// (Arial-like for "MS Sans Serif") rather than a wider default.
#pragma once

namespace velmora::ui {

/// Registers the substitutes; call once after the QApplication exists.
void registerFontSubstitutes();

} // namespace velmora::ui
