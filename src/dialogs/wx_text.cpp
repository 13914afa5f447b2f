#include "dialogs/wx_text.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <memory>

#include "platform/lines.h"

namespace zentrano {

wxString JoinLinesWx(const std::vector<std::string>& lines) {
  wxString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += ToWx(lines[i]);
  }
  return text;
}

wxString ToWxLines(std::string_view text) {
  wxString result = JoinLinesWx(SplitLines(text));
  // Keep a final empty line that a break at the end would have started.
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) result += '\n';
  return result;
}

void CopyAllToClipboard(wxTextCtrl& text) {
  text.SelectAll();
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(text.GetValue()));
    wxTheClipboard->Close();
    // Let the text outlive the program where the platform can keep it.
    wxTheClipboard->Flush();
  }
}

}  // namespace zentrano
