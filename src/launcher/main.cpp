// Ambrel, the launcher: lists the collections of the current folder and
// starts the editor on the one that is double-clicked.
#include "launcher/ambrel_window.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ambrel");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();
    velmora::ui::QtDialogs dialogs;
    velmora::launcher::AmbrelWindow window(dialogs, QApplication::applicationDirPath());
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
