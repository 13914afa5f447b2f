/*
 * Shows the ranked source suggestions for a target in a list and hands the chosen one to OnChosen.
 * ShowFor asks the suggester, turns its answer into text rows and keeps the suggestions in FShown
 * in the same order, so a row number is also an index into FShown. ChooseRow relies on that match;
 * ShowRows alone changes the list but not FShown. The on-air texts come separately and by row, so
 * they have to be set again after the rows are replaced.
 */
#include "step2/suggested_sources.h"

#include <wx/sizer.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/wx_text.h"
#include "pairing/auto_pair.h"

namespace zentrano {

TpnlSuggestedSources::TpnlSuggestedSources(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "pnlSuggestedSources") {
  lblSuggested = new wxStaticText(this, wxID_ANY, _("Su&ggested sources"));
  lvSuggested = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
  lvSuggested->AppendColumn(_("Match type"), wxLIST_FORMAT_LEFT, FromDIP(150));
  lvSuggested->AppendColumn(_("Source channel"), wxLIST_FORMAT_LEFT, FromDIP(280));
  // Room for about five lines; the list scrolls to the other five.
  lvSuggested->SetMinSize(wxSize(-1, FromDIP(120)));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(lblSuggested, 0, wxBOTTOM, FromDIP(2));
  sizer->Add(lvSuggested, 1, wxEXPAND);
  SetSizer(sizer);

  lvSuggested->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                    [this](wxListEvent& event) { ChooseRow(event.GetIndex()); });
  // Enter takes CurrentRow, so it works on a line that has the focus but is not selected. The
  // event is not skipped then, which keeps the control from handling the same key press again;
  // other keys, and Enter with a modifier, go on to the list.
  lvSuggested->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
        event.GetModifiers() == wxMOD_NONE) {
      ChooseRow(CurrentRow());
      return;
    }
    event.Skip();
  });
}

void TpnlSuggestedSources::ShowFor(const TSourceSuggester& suggester, const std::string& targetName,
                                   const std::function<std::string(std::size_t)>& sourcePath,
                                   std::size_t target) {
  std::vector<TSourceSuggestion> found = suggester.SuggestFor(target, targetName);
  std::vector<TSuggestedSourceRow> rows;
  rows.reserve(found.size());
  for (const TSourceSuggestion& s : found)
    rows.push_back({MatchTypeText(s.MatchType, suggester.Settings()), sourcePath(s.Source)});
  ShowRows(rows);
  // Moved only after the loop has read the suggestions; the rows hold their own texts.
  FShown = std::move(found);
}

void TpnlSuggestedSources::Clear() {
  ShowRows({});
  FShown.clear();
}

void TpnlSuggestedSources::ShowRows(const std::vector<TSuggestedSourceRow>& rows) {
  lvSuggested->Freeze();
  lvSuggested->DeleteAllItems();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const long item = lvSuggested->InsertItem(static_cast<long>(i), ToWx(rows[i].TypeText));
    lvSuggested->SetItem(item, 1, ToWx(rows[i].SourcePath));
  }
  // The first line gets the focus but no selection. CurrentRow falls back to the focus, so Enter
  // chooses the top suggestion without an arrow key first.
  if (!rows.empty()) lvSuggested->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  lvSuggested->Thaw();
}

void TpnlSuggestedSources::ShowGuideColumn(bool shown) {
  // The column count is the only record of the state: two columns from the constructor mean
  // hidden, three mean shown. Without this return a repeated call would append a second column.
  if (shown == GuideColumnShown()) return;
  if (shown)
    lvSuggested->AppendColumn(_("On air"), wxLIST_FORMAT_LEFT, FromDIP(180));
  else
    lvSuggested->DeleteColumn(kOnAirColumn);
}

void TpnlSuggestedSources::SetOnAirTexts(const std::vector<std::string>& texts) {
  if (!GuideColumnShown()) return;
  for (long row = 0; row < lvSuggested->GetItemCount(); ++row) {
    const auto i = static_cast<std::size_t>(row);
    // Rows beyond the end of the texts are blanked, so no old programme stays beside them.
    const wxString text = i < texts.size() ? ToWx(texts[i]) : wxString();
    // Only cells whose text differs are written, which spares the list needless repainting.
    if (lvSuggested->GetItemText(row, kOnAirColumn) != text)
      lvSuggested->SetItem(row, kOnAirColumn, text);
  }
}

long TpnlSuggestedSources::CurrentRow() const {
  // A selected row wins over a focused one; starting at -1 makes the search include row 0.
  long row = lvSuggested->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (row < 0) row = lvSuggested->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  return row;
}

void TpnlSuggestedSources::ChooseRow(long row) {
  // Covers -1 from CurrentRow, rows that ShowRows put in without a suggestion, and a handler not
  // set.
  if (row < 0 || static_cast<std::size_t>(row) >= FShown.size() || !OnChosen) return;
  OnChosen(FShown[static_cast<std::size_t>(row)]);
}

}  // namespace zentrano
