#pragma once

// A line of text that a window changes often, such as a count. Where the toolkit's label
// makes the whole window be laid out and drawn again for each change of its text (GTK),
// the line is drawn by a window of its own and a change draws only the line; elsewhere
// it is the toolkit's label. SetLabel and GetLabel set and read the text.

#include <wx/window.h>

namespace zentrano {

wxWindow* NewLineText(wxWindow* parent);

}  // namespace zentrano
