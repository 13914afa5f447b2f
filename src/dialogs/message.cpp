/*
 * Builds a resizable message dialog with a picture and heading above, read-only text in the middle
 * and buttons below. The base class creates all the parts and lays them out; the information
 * variant then adds its picture and an OK button to the same panels. Escape and the close box both
 * end in CloseDialog with wxID_CANCEL, OK ends there with wxID_OK.
 */
#include "dialogs/message.h"

#include <wx/bmpbndl.h>
#include <wx/font.h>

#include "dialogs/bevel_panel.h"
#include "dialogs/images.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"

namespace zentrano {

TfrmMessage::TfrmMessage()
    : wxDialog(nullptr, wxID_ANY, _("Message"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "frmMessage") {
  SetProgramIcon(*this);
  // Escape is handled below, with its modifiers checked.
  SetEscapeId(wxID_NONE);

  Panel1 = new TContainerPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, FromDIP(81)));
  imHeading = new wxStaticBitmap(Panel1, wxID_ANY, wxBitmapBundle(), wxDefaultPosition,
                                 FromDIP(wxSize(64, 64)));
  lblHeading = new wxStaticText(Panel1, wxID_ANY, wxString());
  lblHeading->SetFont(lblHeading->GetFont().Bold());
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(imHeading, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(8));
  top->Add(lblHeading, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  Panel1->SetSizer(top);

  reText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxHSCROLL | wxVSCROLL);
  reText->SetMargins(FromDIP(4));

  SizeGripPanel1 = new TSizeGripPanel(this, wxID_ANY, wxSize(-1, FromDIP(51)));
  btnCopy = new wxButton(SizeGripPanel1, wxID_ANY, _("&Copy"));
  FButtons = new wxBoxSizer(wxHORIZONTAL);
  FButtons->AddStretchSpacer();
  FButtons->Add(btnCopy, 0, wxALIGN_CENTER_VERTICAL);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(FButtons, 1, wxEXPAND | wxLEFT, FromDIP(8));
  // Keep the buttons clear of the grip.
  bottom->AddSpacer(FromDIP(28));
  SizeGripPanel1->SetSizer(bottom);

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(Panel1, 0, wxEXPAND);
  main->Add(reText, 1, wxEXPAND);
  main->Add(SizeGripPanel1, 0, wxEXPAND);
  SetSizer(main);
  SetMinSize(FromDIP(wxSize(320, 220)));
  SetClientSize(FromDIP(wxSize(635, 340)));
  Layout();
  CentreOnScreen();

  btnCopy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnCopyClick(); });
  // The char hook sees a key before the focused control does, so Escape works while the text box
  // has the focus. FormKeyDown must skip other keys, or neither the text box nor the buttons would
  // get them.
  Bind(wxEVT_CHAR_HOOK, &TfrmMessage::FormKeyDown, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
}

void TfrmMessage::SetHeading(const wxString& heading) {
  lblHeading->SetLabelText(heading);
  // The picture takes 64 and the margins 8 + 8 + 8, together 88 of the initial width of 635;
  // wrapping at 535 leaves 12 to spare. Wrapping can change the label's height, so the panel is
  // laid out afterwards. The width is fixed here and does not follow a later resize.
  lblHeading->Wrap(FromDIP(635 - 100));
  Panel1->Layout();
}

void TfrmMessage::SetBodyLines(const std::vector<std::string>& lines) {
  // ChangeValue sets the text without sending a text event; the insertion point then goes to the
  // start.
  reText->ChangeValue(JoinLinesWx(lines));
  reText->SetInsertionPoint(0);
}

void TfrmMessage::btnCopyClick() {
  CopyAllToClipboard(*reText);
}

void TfrmMessage::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event))
    CloseDialog(*this, wxID_CANCEL);
  else
    event.Skip();
}

TfrmMessageInfo::TfrmMessageInfo() {
  SetTitle(_("Information"));
  SetName("frmMessageInfo");
  imHeading->SetBitmap(images::Information());
  btnOK = new wxButton(SizeGripPanel1, wxID_ANY, _("&OK"));
  // Position 0 lies before the stretch spacer, which pushes OK to the left edge and leaves Copy at
  // the right.
  FButtons->Insert(0, btnOK, 0, wxALIGN_CENTER_VERTICAL);
  // Tab follows the buttons as they are seen: OK at the left, then Copy.
  btnOK->MoveBeforeInTabOrder(btnCopy);
  // The base constructor has already laid the panel out, so the added button needs another pass to
  // get its place.
  SizeGripPanel1->Layout();
  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
}

}  // namespace zentrano
