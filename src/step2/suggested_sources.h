#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pairing/source_suggester.h"

namespace zentrano {

// One line of the suggestions: the match type as the criteria name it, and the source.
struct TSuggestedSourceRow {
  std::string TypeText;
  std::string SourcePath;
};

// The short list "Suggested sources" under the target tree: the likely sources of the
// selected target, as a TSourceSuggester ranks them. Enter or a double-click on a line
// calls OnChosen with its suggestion.
class TpnlSuggestedSources : public wxPanel {
 public:
  explicit TpnlSuggestedSources(wxWindow* parent);

  wxStaticText* lblSuggested;
  wxListCtrl* lvSuggested;

  // Called with the suggestion chosen (Enter or double-click).
  std::function<void(const TSourceSuggestion&)> OnChosen;

  // Shows what `suggester` suggests for `targetName` (target number `target`, whose never
  // pairs are left out), each source by its path.
  void ShowFor(const TSourceSuggester& suggester, const std::string& targetName,
               const std::function<std::string(std::size_t)>& sourcePath,
               std::size_t target = TSourceSuggester::kNoTarget);
  // Shows nothing (no target channel selected).
  void Clear();
  const std::vector<TSourceSuggestion>& Shown() const { return FShown; }
  // The "On air" column: shown while there is a guide; its texts by row (the programme on
  // air of each row's source, empty where not known yet).
  void ShowGuideColumn(bool shown);
  bool GuideColumnShown() const { return lvSuggested->GetColumnCount() > kOnAirColumn; }
  void SetOnAirTexts(const std::vector<std::string>& texts);
  static constexpr int kOnAirColumn = 2;
  void ShowRows(const std::vector<TSuggestedSourceRow>& rows);
  // The line with the focus (or the first selected), -1 for none.
  long CurrentRow() const;
  // What Enter and a double-click do.
  void ChooseRow(long row);

 private:
  std::vector<TSourceSuggestion> FShown;
};

}  // namespace zentrano
