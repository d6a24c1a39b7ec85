// Fenwold, the converter: loads an exported notes file (named on the command
// line or through its Load menu) and saves its notes as a collection pair.
#include "converter/fenwold_window.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Fusion draws the boxes in their palette colours on every desktop.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    velmora::ui::registerFontSubstitutes();

    velmora::ui::QtDialogs dialogs;
    velmora::converter::FenwoldWindow window(dialogs);
    dialogs.setParent(&window);
    window.show();
    window.Form_Load(QApplication::arguments().mid(1).join(' '));
    return app.exec();
}
