// What every window program of the suite sets up once its QApplication
// exists.
#pragma once

#include <QIcon>
#include <QString>

namespace velmora::ui {

/// Sets the program's `name` (the caption of its message boxes), the Fusion
/// style, which draws boxes, lists and buttons in their palette colours on
/// every desktop, and the font substitutes. Gives every window the themed
/// icon `iconName` (windowIcon) and, when `desktopId` is not empty, ties
/// the program to its menu entry `<desktopId>.desktop`, so that docks, task
/// switchers and Wayland's app id match the entry.
void setUpApplication(const QString &name, const QString &iconName,
                      const QString &desktopId = QString());

/// The icon `iconName` of the desktop's icon theme; where the theme has
/// none that Qt can draw (the suite's SVG icons need Qt's SVG module, and
/// an uninstalled program finds no theme icon at all), the PNG sizes built
/// into the program (icons.cmake).
QIcon windowIcon(const QString &iconName);

} // namespace velmora::ui
