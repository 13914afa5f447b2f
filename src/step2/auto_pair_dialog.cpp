/*
 * Builds the form for an auto-pair run's criteria, checks it and hands its state over as plain
 * values. The constructor sets the defaults, then reads the two kept options from SettingsIni if
 * there is one. Go! leads to btnGoClick, which checks the counts, writes those two options back
 * and closes with wxID_OK; Cancel, Escape and the close box end with wxID_CANCEL and write no
 * options. Settings and ReviewInList read the live controls, so they must be called while the
 * dialog object still exists.
 */
#include "step2/auto_pair_dialog.h"

#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/valtext.h>

#include <algorithm>

#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/label_accelerator.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/quick_box.h"
#include "dialogs/wx_text.h"
#include "pairing/quality_tags.h"
#include "platform/int_parse.h"
#include "platform/translate.h"
#include "step2/matching_rules_window.h"

namespace zentrano {

namespace {

// Text that ParseInt32 can't turn into a number fails as well as a number below 1: "3" is legal,
// "0" is not.
bool IsLegalCount(const wxTextCtrl& box) {
  const auto count = ParseInt32(FromWx(box.GetValue()));
  return count && *count >= 1;
}

}  // namespace

TfrmAutoPair::TfrmAutoPair()
    : wxDialog(nullptr, wxID_ANY, _("Auto Pair Match/Search Criteria"), wxPoint(300, 200),
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "frmAutoPair") {
  SetProgramIcon(*this);
  SetEscapeId(wxID_NONE);
  // Made in tab order: rows top to bottom, each Ask box at its row's end.
  cbExactMatch = new wxCheckBox(this, wxID_ANY, _("&Exact Match"));
  cbAskE = new wxCheckBox(this, wxID_ANY, _("Ask &0"));
  cbSourceInTarget =
      new wxCheckBox(this, wxID_ANY, _("&Source channel name contained in Target name"));
  cbAskX = new wxCheckBox(this, wxID_ANY, _("Ask &1"));
  cbTargetInSource =
      new wxCheckBox(this, wxID_ANY, _("&Target channel name contained in Source name"));
  cbAskD = new wxCheckBox(this, wxID_ANY, _("Ask &2"));
  cbMatchFirst = new wxCheckBox(this, wxID_ANY, _("Match &First"));
  // The filter limits which characters can be typed, not the value: an empty box or "0" still gets
  // as far as btnGoClick, which checks it.
  const wxTextValidator digits(wxFILTER_DIGITS);
  const wxSize countSize(FromDIP(48), -1);
  edtFirstChars = new wxTextCtrl(this, wxID_ANY, "3", wxDefaultPosition, countSize, 0, digits);
  Label1 = new wxStaticText(this, wxID_ANY, _("Cha&racters"));
  cbAskF = new wxCheckBox(this, wxID_ANY, _("Ask &3"));
  cbMatchAny = new wxCheckBox(this, wxID_ANY, _("Match &Any"));
  edtAnyChars = new wxTextCtrl(this, wxID_ANY, "5", wxDefaultPosition, countSize, 0, digits);
  Label2 = new wxStaticText(this, wxID_ANY, _("C&haracters"));
  cbAskA = new wxCheckBox(this, wxID_ANY, _("Ask &4"));
  Panel1 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, FromDIP(2)), wxBORDER_SUNKEN);
  cbIgnoreSpaces = new wxCheckBox(this, wxID_ANY, _("Ign&ore Spaces and -"));
  cbIgnoreCase = new wxCheckBox(this, wxID_ANY, _("Ignore &Upper/Lower Case"));
  cbIgnoreQualityTags = new wxCheckBox(
      this, wxID_ANY, wxString::Format(_("Ignore &quality tags (%s)"), ToWx(QualityTagList())));
  cbReviewInList = new wxCheckBox(this, wxID_ANY, _("Re&view proposals in a list"));
  btnGo = new wxButton(this, wxID_ANY, _("&Go!"));
  btnCancel = new wxButton(this, wxID_ANY, _("&Cancel"));
  btnMatchingRules = new wxButton(this, wxID_ANY, _("&Matching Rules..."));

  for (wxCheckBox* box : {cbExactMatch, cbSourceInTarget, cbTargetInSource, cbMatchFirst,
                          cbMatchAny, cbAskF, cbAskA, cbIgnoreSpaces, cbIgnoreCase})
    box->SetValue(true);
  for (wxCheckBox* ask : {cbAskE, cbAskX, cbAskD, cbAskF, cbAskA}) {
    // Bold type is wider, and some toolkits measure a box with its old font until it is
    // shown: the least size grows by what the caption gains.
    const wxFont normal = ask->GetFont();
    // The "&" of the label marks a key and isn't drawn, so it must not count in the width.
    const wxString caption = wxStripMenuCodes(ask->GetLabel());
    const wxFont bold = normal.Bold();
    int boldWidth = 0, height = 0;
    ask->GetTextExtent(caption, &boldWidth, &height, nullptr, nullptr, &bold);
    // A caption 40 pixels wide in normal type and 46 in bold gives a gain of 6, which is added to
    // the box's best width; a narrower bold text counts as 0.
    const int gain = boldWidth - ask->GetTextExtent(caption).x;
    const wxSize least = ask->GetBestSize();
    ask->SetFont(bold);
    ask->SetMinSize(wxSize(least.x + std::max(gain, 0), least.y));
  }
  cbAskE->SetForegroundColour(*wxRED);
  if (SettingsIni) {
    const TAutoPairOptions options = ReadAutoPairOptions(*SettingsIni);
    cbIgnoreQualityTags->SetValue(options.IgnoreQualityTags);
    cbReviewInList->SetValue(options.ReviewInList);
  }

  const int gap = FromDIP(8);
  auto* rows = new wxFlexGridSizer(2, wxSize(FromDIP(24), gap));
  rows->AddGrowableCol(0);
  // Puts a criterion, its count box and its label into one sizer, so that the three take a single
  // cell of the two-column grid.
  const auto countRow = [&](wxCheckBox* criterion, wxTextCtrl* count, wxStaticText* label) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(criterion, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    return row;
  };
  // The grid fills left to right, so each criterion must be followed at once by its own Ask box;
  // one item too many or too few would shift the rows below.
  rows->Add(cbExactMatch, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbAskE, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbSourceInTarget, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbAskX, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbTargetInSource, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbAskD, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(countRow(cbMatchFirst, edtFirstChars, Label1), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbAskF, 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(countRow(cbMatchAny, edtAnyChars, Label2), 0, wxALIGN_CENTER_VERTICAL);
  rows->Add(cbAskA, 0, wxALIGN_CENTER_VERTICAL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(btnMatchingRules);
  buttons->AddStretchSpacer();
  buttons->Add(btnGo, 0, wxRIGHT, gap);
  buttons->Add(btnCancel);

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(rows, 0, wxEXPAND | wxALL, FromDIP(12));
  main->Add(Panel1, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
  main->Add(cbIgnoreSpaces, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  main->Add(cbIgnoreCase, 0, wxLEFT | wxRIGHT | wxTOP, gap);
  main->Add(cbIgnoreQualityTags, 0, wxLEFT | wxRIGHT | wxTOP, gap);
  main->Add(cbReviewInList, 0, wxLEFT | wxRIGHT | wxTOP, gap);
  main->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
  SetSizer(main);
  Fit();

  btnGo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnGoClick(); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  btnMatchingRules->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenMatchingRulesWindow(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, &TfrmAutoPair::FormKeyDown, this);
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
}

TfrmAutoPair::~TfrmAutoPair() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

// The five flags of Criteria and of Ask are matched by position and share one order: exact, source
// in target, target in source, first characters, any characters. A change to one list needs the
// same change to the other. The counts go over as text, unchecked here: the count of an unticked
// criterion may be empty or "0".
TAutoPairSettings TfrmAutoPair::Settings() const {
  TAutoPairSettings settings;
  settings.Criteria = {cbExactMatch->GetValue(), cbSourceInTarget->GetValue(),
                       cbTargetInSource->GetValue(), cbMatchFirst->GetValue(),
                       cbMatchAny->GetValue()};
  settings.Ask = {cbAskE->GetValue(), cbAskX->GetValue(), cbAskD->GetValue(), cbAskF->GetValue(),
                  cbAskA->GetValue()};
  settings.IgnoreSpaces = cbIgnoreSpaces->GetValue();
  settings.IgnoreCase = cbIgnoreCase->GetValue();
  settings.IgnoreQualityTags = cbIgnoreQualityTags->GetValue();
  settings.FirstChars = FromWx(edtFirstChars->GetValue());
  settings.AnyChars = FromWx(edtAnyChars->GetValue());
  return settings;
}

bool TfrmAutoPair::ReviewInList() const {
  return cbReviewInList->GetValue();
}

// Only a ticked criterion needs a legal count. With Match First unticked and its box empty,
// firstLegal is still true and the dialog can close. Until both are legal nothing is saved and the
// dialog stays open.
void TfrmAutoPair::btnGoClick() {
  const bool firstLegal = !cbMatchFirst->GetValue() || IsLegalCount(*edtFirstChars);
  const bool anyLegal = !cbMatchAny->GetValue() || IsLegalCount(*edtAnyChars);
  if (firstLegal && anyLegal) {
    if (SettingsIni)
      WriteAutoPairOptions(*SettingsIni,
                           {cbIgnoreQualityTags->GetValue(), cbReviewInList->GetValue()});
    CloseDialog(*this, wxID_OK);
    return;
  }
  QuickError(Tr("Not a legal number"));
  // At least one count is illegal here; when both are, the upper box gets the focus first.
  wxTextCtrl* offending = firstLegal ? edtAnyChars : edtFirstChars;
  offending->SetFocus();
  offending->SelectAll();
}

void TfrmAutoPair::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event)) {
    CloseDialog(*this, wxID_CANCEL);
    return;
  }
  // The labels carry the access keys but can't take the focus themselves, so the key goes to the
  // count box beside the label. Other keys are skipped on to the controls.
  if (FocusByLabelAccelerator(event, {{Label1, edtFirstChars}, {Label2, edtAnyChars}})) return;
  event.Skip();
}

}  // namespace zentrano
