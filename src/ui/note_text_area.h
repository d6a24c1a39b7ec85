// NoteTextArea: a multi-line text box over core Text.
//
// The box shows CR LF as a line break. A lone CR or a lone LF, which a text
// box cannot show as themselves, appear as the arrows of control_symbols.h
// and come back as the same byte, so that every stored note survives being shown
// and saved. Positions and lengths given and taken here are core positions
// (bytes, a CR LF counting two), mapped to and from the box's own.
#pragma once

#include "base/text.h"

#include <QPlainTextEdit>
#include <cstdint>
#include <string_view>

namespace velmora::ui {

/// The box's text for core `text`.
QString toDisplayText(std::string_view text);
/// The core text of the box's raw text (paragraph separators or LF as CR LF).
Text fromDisplayText(const QString &display);
/// The box position of core position `pos` in `text`; a position between the
/// CR and the LF of a line break maps to the break.
int toDisplayPosition(std::string_view text, int64_t pos);
/// The core position of box position `pos` in core `text`.
int64_t toCorePosition(std::string_view text, int pos);

class NoteTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    /// `wrap`: whether long lines wrap (else a horizontal scroll bar shows).
    NoteTextArea(bool wrap, QWidget *parent = nullptr);

    Text text() const;
    /// Replaces the whole text; this counts as a change of the text.
    void setText(const Text &text);
    /// Replaces the whole text as one edit the user can undo.
    void replaceAllAsEdit(const Text &text);

    int64_t selectionStart() const;
    int64_t selectionLength() const;
    Text selectedText() const;
    /// Selects `length` bytes from core position `start` (clamped to the text).
    void setSelection(int64_t start, int64_t length);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace velmora::ui
