#include "ui/application.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QStyleFactory>

namespace velmora::ui {

void setUpApplication(const char *name) {
    QApplication::setApplicationName(QString::fromUtf8(name));
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    registerFontSubstitutes();
}

} // namespace velmora::ui
