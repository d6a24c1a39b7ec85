// Ostrak, the presentation viewer: shows the collections of the current
// folder, or opens the one named on the command line.
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"
#include "viewer/frm_main.h"
#include "viewer/pickers.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ostrak");
    // Fusion draws the lists in their palette colours on every desktop.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();

    velmora::ui::QtDialogs dialogs;
    velmora::viewer::QtPickers pickers;
    velmora::viewer::FrmMain window(dialogs, pickers);
    dialogs.setParent(&window);
    pickers.setParent(&window);
    const QString commandLine = QApplication::arguments().mid(1).join(' ');
    if (!window.Form_Load(commandLine))
        return 1;
    return app.exec();
}
