/*
 * Maps the Windows family names that layouts and settings ask for onto installed look-alikes
 * through QFont's substitution table; Qt tries each list in order, so the first installed family
 * in a list is used.
 */
#include "ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace velmora::ui {

void registerFontSubstitutes() {
    const QStringList sans = {"Liberation Sans", "Arimo", "Nimbus Sans", "Helvetica", "Arial"};
    QFont::insertSubstitutions("MS Sans Serif", sans);
    QFont::insertSubstitutions("Arial", sans);
    const QStringList mono = {"Liberation Mono", "Cousine", "Nimbus Mono PS", "Courier",
                              "DejaVu Sans Mono"};
    QFont::insertSubstitutions("Courier New", mono);
    QFont::insertSubstitutions("Fixedsys", {"Terminus", "Fixed", "DejaVu Sans Mono"});
}

} // namespace velmora::ui
