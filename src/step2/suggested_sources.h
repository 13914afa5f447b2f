#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zentrano {

// One line of the suggestions: the match type as the criteria name it, and the source.
struct TSuggestedSourceRow {
  std::string TypeText;
  std::string SourcePath;
};

// The short list "Suggested sources" under the target tree: the likely sources of the
// selected target. Enter or a double-click on a line calls OnChosen with its index.
class TpnlSuggestedSources : public wxPanel {
 public:
  explicit TpnlSuggestedSources(wxWindow* parent);

  wxStaticText* lblSuggested;
  wxListCtrl* lvSuggested;

  std::function<void(std::size_t)> OnChosen;

  void ShowRows(const std::vector<TSuggestedSourceRow>& rows);
  // The line with the focus (or the first selected), -1 for none.
  long CurrentRow() const;
  // What Enter and a double-click do.
  void ChooseRow(long row);
};

}  // namespace zentrano
