/*
 * Applies the settings that every window program shares once its QApplication exists; windowIcon
 * supplies setUpApplication's window icon, taken from the icon theme with the PNG sizes built into
 * the resources as the fallback.
 */
#include "ui/application.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

namespace velmora::ui {

void setUpApplication(const QString &name, const QString &iconName, const QString &desktopId) {
    QApplication::setApplicationName(name);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    registerFontSubstitutes();
    if (!desktopId.isEmpty())
        QGuiApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(windowIcon(iconName));
}

QIcon windowIcon(const QString &iconName) {
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // Sizes missing from the resources are skipped, so the fallback holds only the PNGs
        // actually built in.
        const QString file = QString(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(iconName);
        if (QFile::exists(file))
            builtIn.addFile(file, QSize(size, size));
    }
    return QIcon::fromTheme(iconName, builtIn);
}

} // namespace velmora::ui
