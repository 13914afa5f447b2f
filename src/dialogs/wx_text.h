#pragma once

// The window boundary for text: core strings are UTF-8, windows take wxString.

#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

class wxTextCtrl;

namespace zentrano {

inline wxString ToWx(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}
inline std::string FromWx(const wxString& text) {
  return text.utf8_string();
}

// The lines joined with the toolkit's line break.
wxString JoinLinesWx(const std::vector<std::string>& lines);
// A text whose lines break at CR LF, CR or LF, with the toolkit's line break instead.
wxString ToWxLines(std::string_view text);

// Selects the whole text of the box and puts it on the clipboard; the selection stays.
void CopyAllToClipboard(wxTextCtrl& text);

// Before the toolkit shuts down: what this program left on the clipboard is handed to the
// system, so that it outlives the program and nothing of the program's is called later.
void HandOverClipboard();

}  // namespace zentrano
