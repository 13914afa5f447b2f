/*
 * Builds a read-only text window, fills it and runs it modally. ShowInTextViewer creates the
 * dialog, hands it lines and title, and blocks in ShowModal until one of the closing paths (OK,
 * plain Escape or the window's close button) ends it through CloseDialog. The geometry document is
 * only referenced, so it must outlive the viewer, whose constructor reads it and whose destructor
 * writes it.
 */
#include "dialogs/text_viewer.h"

#include <wx/sizer.h>

#include <memory>
#include <stdexcept>

#include "app/form_ini.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"

namespace zentrano {

TfrmTextViewer::TfrmTextViewer(TMemIniFile& sizesIni)
    : wxDialog(nullptr, wxID_ANY, _("Text Viewer"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX, "frmTextViewer"),
      FSizesIni(sizesIni) {
  SetProgramIcon(*this);
  // Escape is handled below, with its modifiers checked.
  SetEscapeId(wxID_NONE);

  meText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxHSCROLL | wxVSCROLL);
  meText->SetMargins(FromDIP(4));
  SizeGripPanel1 = new TSizeGripPanel(this, wxID_ANY, wxSize(-1, FromDIP(48)));
  // With wxID_ANY, wxDialog's standard handling of an OK button does not apply; the handlers bound
  // below make both buttons act.
  btnOK = new wxButton(SizeGripPanel1, wxID_ANY, _("&OK"));
  btnCopy = new wxButton(SizeGripPanel1, wxID_ANY, _("&Copy"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(btnOK, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
  buttons->Add(btnCopy, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
  SizeGripPanel1->SetSizer(buttons);

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(meText, 1, wxEXPAND);
  main->Add(SizeGripPanel1, 0, wxEXPAND);
  SetSizer(main);
  SetMinSize(FromDIP(wxSize(240, 160)));
  SetClientSize(FromDIP(wxSize(476, 498)));
  Layout();

  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
  btnCopy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnCopyClick(); });
  Bind(wxEVT_CHAR_HOOK, &TfrmTextViewer::FormKeyDown, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });

  // Comes last, because the default client size set above would otherwise overwrite the restored
  // placement.
  RestoreFormPlacement(*this, FSizesIni);
}

TfrmTextViewer::~TfrmTextViewer() {
  // The wxDialog base still exists while this body runs, so the window can still be asked for its
  // placement.
  SaveFormPlacement(*this, FSizesIni);
}

void TfrmTextViewer::SetLines(const std::vector<std::string>& lines) {
  // ChangeValue, unlike SetValue, sends no text-changed event.
  meText->ChangeValue(JoinLinesWx(lines));
  meText->SetInsertionPoint(0);
}

void TfrmTextViewer::btnCopyClick() {
  CopyAllToClipboard(*meText);
}

void TfrmTextViewer::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event))
    CloseDialog(*this, wxID_CANCEL);
  else
    event.Skip();
}

void ShowInTextViewer(std::string_view Caption, const std::vector<std::string>& Lines) {
  if (!SizesIni) throw std::logic_error("ShowInTextViewer: the window geometry is not loaded");
  // A local object: leaving the function destroys it, and that is what stores its placement.
  TfrmTextViewer viewer(*SizesIni);
  viewer.SetLines(Lines);
  viewer.SetTitle(ToWx(Caption));
  viewer.ShowModal();
}

}  // namespace zentrano
