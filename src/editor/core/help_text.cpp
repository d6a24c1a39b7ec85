/*
 * Holds the help window's text as one constant, which FrmMain passes to the help object's Ini
 * together with the program name, title, version and text width.
 */
#include "editor/core/help_text.h"

namespace velmora::editor {

// Adjacent literals join into one string at compile time, so only an explicit "\n" ends a line,
// and a long line split over two literals stays a single line. The last line has no closing LF.
// Lines indented by three blanks continue the entry above them, and the entries appear in the
// order written here.
const char *const kEditorHelpText =
    "Edit and store notes\n"
    "\n"
    "Select by title from the list on the left. The size of a note is shown in the top right "
    "corner.\n"
    "\n"
    "Search all notes for a given string: press Enter in the Search String box to start "
    "searching. If a note is already selected, pressing Enter will search subsequent notes.\n"
    "\n"
    "New = Clear Text to type in a new note or enter one from Clipboard (with Get Clip).\n"
    "Get Clip = Copy text from Clipboard to Text (Text must be empty).\n"
    "Del > = Get rid of leading > on each line in Text.\n"
    "Trim = Get rid of leading and trailing spaces on each line in Text.\n"
    "Parg = Re-adjust paragraphs in Text.\n"
    "   Single CrLf replaced with spaces, double CrLf kept.\n"
    "Cnv = Convert Win/Iso.\n"
    "Ch = Enter charcters using their Ascii values.\n"
    " ? = Show Ascii values of selected character(s)\n"
    "Find = Find a given string in the current note (starting next to the current cursor "
    "position).\n"
    "Font: select font, < decrease, or > increase font size, b=bold, i=italic.\n"
    "WW = Toggle Text Word Wrap.\n"
    "Save = Save a note. For new notes set a title first\n"
    "   (if not, it will ask and try a highlighted text or the first line of text).\n"
    "Ren = Rename current note.\n"
    "Del = Delete current note.\n"
    "Pack = Get rid of unused (deleted) bytes.\n"
    "Title = Blue box above Text.\n"
    "   Enter your own title or highlight part of Text and click the title box\n"
    "   DblClick will replace the existing title. Hit Enter or click Save to save.\n"
    "\n"
    "To load a new file: Click the file name (on top of the form).";

} // namespace velmora::editor
