// The text of the editor's help window: every button in a line or two.
#pragma once

namespace velmora::editor {

/// 28 lines joined by single LF.
extern const char *const kEditorHelpText;

} // namespace velmora::editor
