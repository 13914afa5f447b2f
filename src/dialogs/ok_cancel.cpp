/*
 * Builds a dialog with a content panel above right-aligned OK and Cancel buttons and leads the
 * ways of closing it through one gate. The buttons, plain Escape and a close request that can be
 * refused call CloseWith(), which asks the virtual FormCloseQuery() and ends the dialog through
 * CloseDialog() only when that agrees. The enabled state of btnOK stands for changes that could be
 * lost.
 */
#include "dialogs/ok_cancel.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include <string>

#include "app/quick_text.h"
#include "dialogs/bevel_panel.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/quick_box.h"
#include "platform/translate.h"

namespace zentrano {

TfrmOK_Cancel::TfrmOK_Cancel(const wxString& caption, bool okIsDefault)
    : wxDialog(nullptr, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "frmOK_Cancel") {
  SetProgramIcon(*this);
  // Escape is handled below, through the close query.
  SetEscapeId(wxID_NONE);

  btnOK = new wxButton(this, wxID_ANY, _("&OK"));
  btnCancel = new wxButton(this, wxID_ANY, _("&Cancel"));
  if (okIsDefault) btnOK->SetDefault();

  FContent = new TContainerPanel(this);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(btnOK, 0, wxRIGHT, FromDIP(8));
  buttons->Add(btnCancel, 0);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(FContent, 1, wxEXPAND | wxALL, FromDIP(12));
  main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
  SetSizer(main);
  SetClientSize(FromDIP(wxSize(478, 309)));
  Layout();

  // Centred on the main window, or on the screen when there is none.
  wxWindow* mainWindow = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  // The application's top window can be this dialog itself or a hidden window; neither gives a
  // place to centre on.
  if (mainWindow && mainWindow != this && mainWindow->IsShown()) {
    const wxRect over = mainWindow->GetRect();
    const wxSize size = GetSize();
    // With the main window at x = 100 and 1000 wide, a dialog 500 wide goes to 100 + (1000 - 500)
    // / 2 = 350.
    Move(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
  } else {
    CentreOnScreen();
  }

  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseWith(wxID_OK); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseWith(wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, &TfrmOK_Cancel::FormKeyDown, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed has to go through, so it cancels without asking.
    if (event.CanVeto())
      CloseWith(wxID_CANCEL);
    else
      CloseDialog(*this, wxID_CANCEL);
  });
}

bool TfrmOK_Cancel::FormCloseQuery(int result) {
  if (result == wxID_OK) return true;
  // With btnOK disabled there is nothing to store, and cancelling needs no question.
  if (btnOK->IsEnabled()) return QuickYesNo(Tr(CancelAnywayText), mbNo);
  return true;
}

void TfrmOK_Cancel::CloseWith(int result) {
  if (FormCloseQuery(result)) CloseDialog(*this, result);
}

void TfrmOK_Cancel::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event))
    CloseWith(wxID_CANCEL);
  else
    event.Skip();
}

}  // namespace zentrano
