// QoHelp: the small help window of the editor and the viewer.
//
// Set up once, hidden, with Ini; Help shows it. It sits at the top right of
// the screen, sized to its text with a margin of 120 twips on every side.
// Closing it only hides it, so it keeps its text, size and place for the
// next Help. It never keeps the program running on its own.
#pragma once

#include <QLabel>
#include <QWidget>

namespace velmora::ui {

class QoHelp : public QWidget {
    Q_OBJECT

public:
    explicit QoHelp(QWidget *parent = nullptr);

    /// Sets the owner's caption to `pN` + ": " + `pT`, this window's caption
    /// to `pN` + two blanks + `pD`, the text to `pH` wrapped at `pHWidth`
    /// twips, and sizes and places the window.
    void Ini(QWidget *owner, const QString &pN, const QString &pT, const QString &pD,
             const QString &pH, double pHWidth);

    /// Shows the window (restored when it was minimized or maximized), not
    /// modal.
    void Help();

    QLabel *lblHelp;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Moves the window so that its frame touches the top right corner of
    /// the screen.
    void placeAtTopRight();

    bool suppressResize_ = false;
    bool placedWithFrame_ = false;
};

} // namespace velmora::ui
