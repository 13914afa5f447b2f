/*
 * Collects the criteria of an auto-pair run and lets the dialog close with wxID_OK only once the
 * counts pass. CriterionRow describes each match type's widgets as pointers to members; the
 * constructor creates the widgets through them, and Settings reads the values back through the
 * same table. btnGoClick checks a fresh Settings() result, stores the two remembered boxes and
 * closes, or returns the user to the faulty count. The opener reads Settings and ReviewInList from
 * the dialog afterwards.
 */
#include "step2/auto_pair_dialog.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/valtext.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/label_accelerator.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/quick_box.h"
#include "dialogs/wx_text.h"
#include "pairing/match_type.h"
#include "pairing/quality_tags.h"
#include "platform/translate.h"
#include "step2/matching_rules_window.h"

namespace zentrano {

namespace {

// One row of the criteria, left to right: the criterion box, the count box and the label
// after it where the type's test counts characters (CountText), the Ask box.
struct TCriterionRow {
  // These point to members of the dialog, not to widgets, so the same row serves for storing a new
  // widget and for finding it later.
  wxCheckBox* TfrmAutoPair::*Criterion = nullptr;
  // The captions are only marked for translation here; the constructor translates them when it
  // makes the boxes.
  const char* Caption = nullptr;
  // Null where the type has no count. It must be set for each type for which CountText answers
  // something, since the constructor and Settings then follow it untested.
  wxTextCtrl* TfrmAutoPair::*Count = nullptr;
  wxStaticText* TfrmAutoPair::*CountLabel = nullptr;
  const char* CountCaption = nullptr;
  wxCheckBox* TfrmAutoPair::*Ask = nullptr;
  const char* AskCaption = nullptr;
  bool AskInRed = false;
};

TCriterionRow CriterionRow(TMatchType type) {
  using F = TfrmAutoPair;
  switch (type) {
    case TMatchType::ExactMatch:
      return {.Criterion = &F::cbExactMatch,
              .Caption = wxTRANSLATE("&Exact Match"),
              .Ask = &F::cbAskE,
              .AskCaption = wxTRANSLATE("Ask &0"),
              .AskInRed = true};
    case TMatchType::SourceInTarget:
      return {.Criterion = &F::cbSourceInTarget,
              .Caption = wxTRANSLATE("&Source channel name contained in Target name"),
              .Ask = &F::cbAskX,
              .AskCaption = wxTRANSLATE("Ask &1")};
    case TMatchType::TargetInSource:
      return {.Criterion = &F::cbTargetInSource,
              .Caption = wxTRANSLATE("&Target channel name contained in Source name"),
              .Ask = &F::cbAskD,
              .AskCaption = wxTRANSLATE("Ask &2")};
    case TMatchType::MatchFirst:
      return {.Criterion = &F::cbMatchFirst,
              .Caption = wxTRANSLATE("Match &First"),
              .Count = &F::edtFirstChars,
              .CountLabel = &F::Label1,
              .CountCaption = wxTRANSLATE("Cha&racters"),
              .Ask = &F::cbAskF,
              .AskCaption = wxTRANSLATE("Ask &3")};
    case TMatchType::MatchAny:
      return {.Criterion = &F::cbMatchAny,
              .Caption = wxTRANSLATE("Match &Any"),
              .Count = &F::edtAnyChars,
              .CountLabel = &F::Label2,
              .CountCaption = wxTRANSLATE("C&haracters"),
              .Ask = &F::cbAskA,
              .AskCaption = wxTRANSLATE("Ask &4")};
  }
  // Reached only by a value without a case above. Its null Criterion and Ask must not be followed,
  // so a type added to kMatchTypes needs its case here first.
  return {};
}

// Bold type is wider, and some toolkits measure a box with its old font until it is shown:
// the least size grows by what the caption gains.
void MakeBold(wxCheckBox& box) {
  const wxFont normal = box.GetFont();
  // The "&" of the accelerator is not drawn as a character, so it must not be measured either.
  const wxString caption = wxStripMenuCodes(box.GetLabel());
  const wxFont bold = normal.Bold();
  int boldWidth = 0, height = 0;
  box.GetTextExtent(caption, &boldWidth, &height, nullptr, nullptr, &bold);
  const int gain = boldWidth - box.GetTextExtent(caption).x;
  // Taken before the font changes, so that a toolkit which measures bold type correctly does not
  // have the gain counted twice.
  const wxSize least = box.GetBestSize();
  box.SetFont(bold);
  // For example, a caption 40 wide in normal and 46 in bold type gains 6, so a box with a best
  // width of 60 gets a least width of 66. A bold font that happens to be narrower never shrinks
  // the box.
  box.SetMinSize(wxSize(least.x + std::max(gain, 0), least.y));
}

}  // namespace

TfrmAutoPair::TfrmAutoPair()
    : wxDialog(nullptr, wxID_ANY, _("Auto Pair Match/Search Criteria"), wxPoint(300, 200),
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "frmAutoPair") {
  SetProgramIcon(*this);
  // Escape is left to FormKeyDown, which closes with wxID_CANCEL.
  SetEscapeId(wxID_NONE);
  // The criteria, counts and normalisation boxes start from a default-constructed settings object
  // each time; the settings file supplies only the two boxes read further down.
  const TAutoPairSettings defaults;
  const int gap = FromDIP(8);
  // The filter stops other characters from being typed but still lets a box be emptied, which is
  // why btnGoClick checks the counts again.
  const wxTextValidator digits(wxFILTER_DIGITS);
  const wxSize countSize(FromDIP(48), -1);
  auto* rows = new wxFlexGridSizer(2, wxSize(FromDIP(24), gap));
  rows->AddGrowableCol(0);
  // Made in tab order: rows top to bottom, each Ask box at its row's end.
  for (const TMatchType type : kMatchTypes) {
    const TCriterionRow row = CriterionRow(type);
    auto* criterion = new wxCheckBox(this, wxID_ANY, wxGetTranslation(row.Caption));
    criterion->SetValue(defaults.Criteria[type]);
    this->*row.Criterion = criterion;
    // CountText answers a pointer to the settings member holding this type's count text, or null
    // where the type does not count. Settings uses the same pointer to write the text back.
    if (const TCountText text = CountText(type)) {
      auto* count = new wxTextCtrl(this, wxID_ANY, ToWx(defaults.*text), wxDefaultPosition,
                                   countSize, 0, digits);
      auto* label = new wxStaticText(this, wxID_ANY, wxGetTranslation(row.CountCaption));
      this->*row.Count = count;
      this->*row.CountLabel = label;
      // Kept for FormKeyDown, which turns the label's accelerator into focus on the count box.
      FCountLabels.push_back({label, count});
      auto* line = new wxBoxSizer(wxHORIZONTAL);
      line->Add(criterion, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
      line->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
      line->Add(label, 0, wxALIGN_CENTER_VERTICAL);
      rows->Add(line, 0, wxALIGN_CENTER_VERTICAL);
    } else {
      rows->Add(criterion, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* ask = new wxCheckBox(this, wxID_ANY, wxGetTranslation(row.AskCaption));
    ask->SetValue(defaults.Ask[type]);
    MakeBold(*ask);
    if (row.AskInRed) ask->SetForegroundColour(*wxRED);
    this->*row.Ask = ask;
    rows->Add(ask, 0, wxALIGN_CENTER_VERTICAL);
  }
  Panel1 = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, FromDIP(2)), wxBORDER_SUNKEN);
  cbIgnoreSpaces = new wxCheckBox(this, wxID_ANY, _("Ign&ore Spaces and -"));
  cbIgnoreCase = new wxCheckBox(this, wxID_ANY, _("Ignore &Upper/Lower Case"));
  cbIgnoreSpaces->SetValue(defaults.IgnoreSpaces);
  cbIgnoreCase->SetValue(defaults.IgnoreCase);
  cbIgnoreQualityTags = new wxCheckBox(
      this, wxID_ANY, wxString::Format(_("Ignore &quality tags (%s)"), ToWx(QualityTagList())));
  cbReviewInList = new wxCheckBox(this, wxID_ANY, _("Re&view proposals in a list"));
  btnGo = new wxButton(this, wxID_ANY, _("&Go!"));
  btnCancel = new wxButton(this, wxID_ANY, _("&Cancel"));
  btnMatchingRules = new wxButton(this, wxID_ANY, _("&Matching Rules..."));

  // Without a settings file both boxes stay unticked.
  if (SettingsIni) {
    const TAutoPairOptions options = ReadAutoPairOptions(*SettingsIni);
    cbIgnoreQualityTags->SetValue(options.IgnoreQualityTags);
    cbReviewInList->SetValue(options.ReviewInList);
  }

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
  // The hook sees a key before the focused control does, so Escape and the label accelerators also
  // work from inside a count box.
  Bind(wxEVT_CHAR_HOOK, &TfrmAutoPair::FormKeyDown, this);
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
}

TfrmAutoPair::~TfrmAutoPair() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

// Reads the widgets anew on each call and checks nothing: the counts stay the text as typed, legal
// or not. The members of a type that has no count box are not touched.
TAutoPairSettings TfrmAutoPair::Settings() const {
  TAutoPairSettings settings;
  for (const TMatchType type : kMatchTypes) {
    const TCriterionRow row = CriterionRow(type);
    settings.Criteria[type] = (this->*row.Criterion)->GetValue();
    settings.Ask[type] = (this->*row.Ask)->GetValue();
    if (const TCountText count = CountText(type))
      settings.*count = FromWx((this->*row.Count)->GetValue());
  }
  settings.IgnoreSpaces = cbIgnoreSpaces->GetValue();
  settings.IgnoreCase = cbIgnoreCase->GetValue();
  settings.IgnoreQualityTags = cbIgnoreQualityTags->GetValue();
  return settings;
}

bool TfrmAutoPair::ReviewInList() const {
  return cbReviewInList->GetValue();
}

void TfrmAutoPair::btnGoClick() {
  const std::optional<TMatchType> illegal = FirstIllegalCount(Settings());
  // Null means that no count is illegal. Otherwise the type answered must be one with a count box,
  // as its Count pointer is followed untested.
  wxTextCtrl* offending = illegal ? this->*CriterionRow(*illegal).Count : nullptr;
  if (!offending) {
    // Written only on the way out through Go!, so a cancelled dialog or a refused count leaves the
    // stored choices as they were.
    if (SettingsIni)
      WriteAutoPairOptions(*SettingsIni,
                           {cbIgnoreQualityTags->GetValue(), cbReviewInList->GetValue()});
    CloseDialog(*this, wxID_OK);
    return;
  }
  QuickError(Tr("Not a legal number"));
  // The dialog stays open with the whole count selected, so that typing replaces it.
  offending->SetFocus();
  offending->SelectAll();
}

void TfrmAutoPair::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event)) {
    CloseDialog(*this, wxID_CANCEL);
    return;
  }
  if (FocusByLabelAccelerator(event, FCountLabels)) return;
  // Keys not handled above must go on, or nothing could be typed into the count boxes.
  event.Skip();
}

}  // namespace zentrano
