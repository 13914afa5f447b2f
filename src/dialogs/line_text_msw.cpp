/*
 * Creates the toolkit's own label, empty until SetLabel is called.
 */
#include <wx/stattext.h>

#include "dialogs/line_text.h"

namespace zentrano {

wxWindow* NewLineText(wxWindow* parent) {
  return new wxStaticText(parent, wxID_ANY, wxString());
}

}  // namespace zentrano
