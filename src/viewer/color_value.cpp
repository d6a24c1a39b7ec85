#include "viewer/color_value.h"

namespace velmora::viewer {
namespace {

/// The palette role that stands for system colour element `element`.
QPalette::ColorRole roleOfElement(int element) {
    switch (element) {
    case 0:  // scroll bars
    case 15: // button face
        return QPalette::Button;
    case 5: // window background
        return QPalette::Base;
    case 6:  // window frame
    case 16: // button shadow
        return QPalette::Dark;
    case 7: // menu text
    case 9: // caption text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 2:  // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 12: // application workspace
        return QPalette::Mid;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 22: // 3-D light
        return QPalette::Midlight;
    case 23: // tool tip text
        return QPalette::ToolTipText;
    case 24: // tool tip background
        return QPalette::ToolTipBase;
    default: // desktop, menus, borders, inactive captions
        return QPalette::Window;
    }
}

} // namespace

QColor colorOfValue(int32_t value, const QPalette &palette) {
    if (value < 0)
        return palette.color(QPalette::Active, roleOfElement(value & 0xFF));
    const auto v = static_cast<uint32_t>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int32_t valueOfColor(const QColor &color) {
    const QColor rgb = color.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

} // namespace velmora::viewer
