/*
 * Builds a top-level help window holding one word-wrapped plain-text label on a pale yellow
 * ground. Ini fills in the text and sizes the window to it, and Help brings the window up.
 * placeAtTopRight runs twice: once from Ini, and again on the first show, when the frame size is
 * known. Closing only hides the window, and later resizes stretch the label to the window's size
 * less the margins.
 */
#include "ui/qo_help.h"

#include "ui/twips.h"
#include "ui/widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace velmora::ui {
namespace {

// At 96 DPI this is 8 pixels, so the window is 16 pixels wider and taller than its label.
constexpr double kMargin = 120; // twips around the text

} // namespace

QoHelp::QoHelp(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName("QoHelp");
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setBackColor(this, rgb(0xFFFFC0));
    lblHelp = new QLabel(this);
    lblHelp->setObjectName("lblHelp");
    lblHelp->setWordWrap(true);
    lblHelp->setTextFormat(Qt::PlainText);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackColor(lblHelp, rgb(0xFFFFC0));
    lblHelp->move(twipsToPixels(kMargin), twipsToPixels(kMargin));
}

void QoHelp::Ini(QWidget *owner, const QString &pN, const QString &pT, const QString &pD,
                 const QString &pH, double pHWidth) {
    if (owner)
        owner->setWindowTitle(pN + ": " + pT);
    setWindowTitle(pN + "  " + pD);
    // Ini sizes the label itself; the flag keeps resizeEvent from sizing it again from the window
    // while Ini runs.
    suppressResize_ = true;
    const int width = twipsToPixels(pHWidth);
    lblHelp->setText(pH);
    // heightForWidth gives the height of the wrapped text; for example, 4500 twips at 96 DPI make
    // a 300-pixel-wide label.
    lblHelp->resize(width, lblHelp->heightForWidth(width));
    const int margins = 2 * twipsToPixels(kMargin);
    resize(lblHelp->width() + margins, lblHelp->height() + margins);
    placeAtTopRight();
    suppressResize_ = false;
}

void QoHelp::placeAtTopRight() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024-pixel-wide screen is assumed.
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    // Before the first show the frame is not yet known, so the width used here is that of the bare
    // window.
    move(screenWidth - frameGeometry().width(), 0);
}

void QoHelp::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The frame is known only once the window is shown; the first showing
    // places it again with its frame. Later ones keep where the user left it.
    if (!placedWithFrame_) {
        placedWithFrame_ = true;
        placeAtTopRight();
    }
}

void QoHelp::Help() {
    // show() alone would leave a minimized window minimized, so it is restored first.
    if (isMinimized() || isMaximized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void QoHelp::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (suppressResize_)
        return;
    const int margins = 2 * twipsToPixels(kMargin);
    // A window no wider or taller than both margins together leaves that dimension of the label as
    // it was.
    if (width() - margins > 0)
        lblHelp->resize(width() - margins, lblHelp->height());
    if (height() - margins > 0)
        lblHelp->resize(lblHelp->width(), height() - margins);
}

void QoHelp::closeEvent(QCloseEvent *event) {
    // Ignoring the close keeps the widget alive; hide() then takes it off the screen.
    event->ignore();
    hide();
}

} // namespace velmora::ui
