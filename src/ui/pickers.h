// Pickers: the colour and font dialogs of the windows, behind a port.
//
// They stand behind this interface, as messages stand behind the Dialogs
// port, so that tests answer them: Ostrak asks them for the colours and
// fonts of its Preferences menu, the editor's colour window for the colour
// of a band. QtPickers shows QColorDialog (with its custom colours) and
// QFontDialog; tests use ScriptedPickers (tests/support/scripted_pickers.h).
#pragma once

#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QWidget>
#include <optional>

namespace velmora::ui {

class Pickers {
public:
    virtual ~Pickers() = default;
    /// The colour chosen in a dialog over `parent`, starting from `start`;
    /// nothing when cancelled.
    virtual std::optional<QColor> pickColor(const QColor &start, QWidget *parent) = 0;
    /// The font chosen in a dialog over `parent`, starting from `start`;
    /// nothing when cancelled.
    virtual std::optional<QFont> pickFont(const QFont &start, QWidget *parent) = 0;
};

class QtPickers : public Pickers {
public:
    /// The colour dialog runs with `colorOptions` added to its own (the
    /// editor asks for Qt's dialog rather than the desktop's).
    explicit QtPickers(QColorDialog::ColorDialogOptions colorOptions = {})
        : colorOptions_(colorOptions) {}

    std::optional<QColor> pickColor(const QColor &start, QWidget *parent) override;
    std::optional<QFont> pickFont(const QFont &start, QWidget *parent) override;

private:
    QColorDialog::ColorDialogOptions colorOptions_;
};

} // namespace velmora::ui
