/*
 * Builds a small modal dialog around one text box and hands back what was typed. OK and Enter
 * close it with wxID_OK; Cancel, Escape and the window's close button close it with wxID_CANCEL.
 * AskLineOfText turns that result into the text or nothing.
 */
#include "dialogs/ask_line.h"

#include <wx/sizer.h>
#include <wx/translation.h>

#include <algorithm>

#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"

namespace zentrano {

TfrmAskLine::TfrmAskLine(const wxString& caption, const wxString& prompt, const wxString& start)
    : wxDialog(nullptr, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "frmAskLine") {
  SetProgramIcon(*this);
  // Turns off wxDialog's own Escape handling; the key hook below does that work.
  SetEscapeId(wxID_NONE);
  lblPrompt = new wxStaticText(this, wxID_ANY, prompt);
  // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, on which Enter's handler
  // depends.
  edLine =
      new wxTextCtrl(this, wxID_ANY, start, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  // With wxID_ANY the toolkit does not treat these as its standard buttons, so both need the
  // handlers bound below.
  btnOK = new wxButton(this, wxID_ANY, _("&OK"));
  btnCancel = new wxButton(this, wxID_ANY, _("&Cancel"));
  btnOK->SetDefault();

  const int gap = FromDIP(8), border = FromDIP(12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(btnOK, 0, wxRIGHT, gap);
  buttons->Add(btnCancel);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(lblPrompt, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(edLine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(buttons, 0, wxEXPAND | wxALL, border);
  SetSizer(main);
  // Wide enough for a rule with long names; never narrower than the prompt.
  const wxSize fit = main->GetMinSize();
  SetClientSize(std::max(fit.x, FromDIP(560)), fit.y);
  SetMinClientSize(wxSize(fit.x, fit.y));
  CentreOnScreen();

  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
  edLine->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  // The hook sees keys before the focused control does; those it does not use must be skipped, or
  // typing would never reach the box.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (IsPlainEscape(event))
      CloseDialog(*this, wxID_CANCEL);
    else
      event.Skip();
  });
  edLine->SetFocus();
  // With the start text selected, the first key typed replaces it.
  edLine->SelectAll();
}

std::optional<std::string> AskLineOfText(const wxString& caption, const wxString& prompt,
                                         const std::string& start) {
  TfrmAskLine dialog(caption, prompt, ToWx(start));
  // Confirming an empty box gives an empty string, which callers can tell from a cancel.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return FromWx(dialog.edLine->GetValue());
}

}  // namespace zentrano
