/*
 * Lays out a small question dialog about one source and one target channel and closes it with the
 * answer of the button pressed. The constructor fills the labels with placeholders and hides the
 * guide lines and the Never button; the opener then puts in the real texts through SetChannels,
 * SetGuide and ShowNever, each of which fits the dialog again. The placement is restored at the
 * end of construction and saved on destruction, both only while SizesIni is set.
 */
#include "step2/ask_pair.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <utility>

#include "app/form_ini.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"

namespace zentrano {

namespace {

wxStaticText* BoldLabel(wxWindow* parent, const wxString& caption) {
  auto* label = new wxStaticText(parent, wxID_ANY, caption);
  label->SetFont(label->GetFont().Bold());
  // Its least size follows the new font.
  label->SetInitialSize();
  return label;
}

}  // namespace

TfrmAskPair::TfrmAskPair()
    : wxDialog(nullptr, wxID_ANY, _("PAIR?"), wxPoint(300, 200), wxDefaultSize, wxCAPTION,
               "frmAskPair") {
  SetProgramIcon(*this);
  // No cancel button: Escape is no answer.
  SetEscapeId(wxID_NONE);
  lblSource = BoldLabel(this, _("Source:"));
  lblSourceChannel = new wxStaticText(this, wxID_ANY, _("Root\\Category\\Source channel"));
  Label1 = new wxStaticText(this, wxID_ANY, _("and"));
  lblTarget = BoldLabel(this, _("Target:"));
  lblTargetChannel = new wxStaticText(this, wxID_ANY, _("Root\\Category\\Target channel"));
  lblSourceGuide = new wxStaticText(this, wxID_ANY, wxString());
  lblTargetGuide = new wxStaticText(this, wxID_ANY, wxString());
  // Both guide lines start empty and hidden, so they take no room until SetGuide gives them text.
  for (wxStaticText* guide : {lblSourceGuide, lblTargetGuide}) {
    guide->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    guide->Hide();
  }
  // Plain buttons that answer as Yes, No and Cancel: GTK would draw a button with a stock
  // identity and its stock text in its own language, which needs the system's locale data.
  btnYes = new wxButton(this, wxID_ANY, _("&Yes"));
  btnNo = new wxButton(this, wxID_ANY, _("&No"));
  btnStop = new wxButton(this, wxID_ANY, _("&Stop!"));
  btnNever = new wxButton(this, kIdNever, _("Ne&ver"));
  btnNever->SetToolTip(_("No, and never propose this pair again"));
  btnNever->Hide();

  const int gap = FromDIP(8);
  auto* rows = new wxFlexGridSizer(2, wxSize(gap, gap));
  // A name path with its guide line below it.
  const auto channel = [this](wxStaticText* path, wxStaticText* guide) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(path);
    column->Add(guide, 0, wxTOP, FromDIP(2));
    return column;
  };
  rows->Add(lblSource, 0, wxALIGN_TOP);
  rows->Add(channel(lblSourceChannel, lblSourceGuide));
  // Fills the label column of this row, so that Label1 lands in the second column, between the two
  // paths.
  rows->AddSpacer(0);
  rows->Add(Label1);
  rows->Add(lblTarget, 0, wxALIGN_TOP);
  rows->Add(channel(lblTargetChannel, lblTargetGuide));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  using TAnswer = std::pair<wxButton*, int>;
  for (auto [button, answer] : {TAnswer{btnYes, wxID_YES}, TAnswer{btnNo, wxID_NO},
                                TAnswer{btnStop, wxID_CANCEL}, TAnswer{btnNever, kIdNever}}) {
    buttons->Add(button, 0, wxRIGHT, gap);
    // Btn Yes, No and Stop have no identity of their own, so the handler must carry the answer; it
    // is captured by value because the loop variable is gone when the click comes.
    button->Bind(wxEVT_BUTTON, [this, answer](wxCommandEvent&) { CloseDialog(*this, answer); });
  }
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(rows, 0, wxALL, FromDIP(12));
  main->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, FromDIP(12));
  SetSizer(main);
  SetMinClientSize(FromDIP(wxSize(360, -1)));
  Fit();

  // Closing the window by other means counts as Stop.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    // Escape ends here because it is not skipped. Other keys must be skipped, or they would not
    // reach the buttons.
    if (event.GetKeyCode() != WXK_ESCAPE) event.Skip();
  });
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
}

TfrmAskPair::~TfrmAskPair() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

void TfrmAskPair::SetChannels(const wxString& source, const wxString& target) {
  for (auto [label, text] :
       {std::pair{lblSourceChannel, source}, std::pair{lblTargetChannel, target}}) {
    label->SetLabelText(text);
    // The least size was the placeholder's.
    label->SetInitialSize();
  }
  Fit();
}

void TfrmAskPair::SetGuide(const wxString& source, const wxString& target) {
  for (auto [label, text] :
       {std::pair{lblSourceGuide, source}, std::pair{lblTargetGuide, target}}) {
    label->SetLabelText(text);
    label->SetInitialSize();
    // Runs for both lines on each call, so an empty text also hides a line shown earlier.
    label->Show(!text.empty());
  }
  Fit();
}

void TfrmAskPair::ShowNever() {
  btnNever->Show();
  // A hidden button has no place in the sizer's size, so the dialog must grow once it shows.
  Fit();
}

void TfrmAskPair::SetDefaultAnswer(wxButton* button) {
  // The focus moves along with the default, because a focused button would take the key press
  // itself.
  button->SetDefault();
  button->SetFocus();
}

}  // namespace zentrano
