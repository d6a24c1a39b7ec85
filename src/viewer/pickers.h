// Pickers: the colour and font dialogs of the Preferences menu.
//
// They stand behind this interface, as messages stand behind the Dialogs
// port, so that tests answer them. QtPickers shows QColorDialog (with its
// custom colours) and QFontDialog; tests use ScriptedPickers
// (tests/viewer/scripted_pickers.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace velmora::viewer {

class Pickers {
public:
    virtual ~Pickers() = default;
    /// The colour chosen, starting from `start`; nothing when cancelled.
    virtual std::optional<QColor> pickColor(const QColor &start) = 0;
    /// The font chosen, starting from `start`; nothing when cancelled.
    virtual std::optional<QFont> pickFont(const QFont &start) = 0;
};

class QtPickers : public Pickers {
public:
    /// The dialogs are centred on `parent` when it is given.
    explicit QtPickers(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    std::optional<QColor> pickColor(const QColor &start) override;
    std::optional<QFont> pickFont(const QFont &start) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace velmora::viewer
