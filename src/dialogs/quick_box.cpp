/*
 * Shows texts in modal boxes and turns the user's answer into a plain value. The informing,
 * warning and asking functions end in ShowBox(), which converts the text, sets the button labels
 * and waits for the box to close. ShowMessageInfo() uses the program's own dialog instead, for
 * texts to scroll through or copy.
 */
#include "dialogs/quick_box.h"

#include <wx/msgdlg.h>

#include <exception>

#include "app/language.h"
#include "app/quick_text.h"
#include "dialogs/message.h"
#include "dialogs/translations.h"
#include "dialogs/wx_text.h"
#include "platform/lines.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

int ShowBox(std::string_view msg, const wxString& caption, long style) {
  wxMessageDialog box(nullptr, ToWxLines(msg), caption, style | wxCENTRE);
  if (CurrentLanguage() != SourceLanguage) {
    // GTK would draw its stock buttons in its own language, which follows the system's
    // locale data rather than the program's choice.
    box.SetYesNoLabels(_("&Yes"), _("&No"));
    box.SetOKLabel(_("&OK"));
  }
  return box.ShowModal();
}

}  // namespace

void QuickInfo(std::string_view Msg) {
  ShowBox(Msg, _("Information"), wxOK | wxICON_INFORMATION);
}

void QuickError(std::string_view Msg) {
  ShowBox(Msg, _("Error"), wxOK | wxICON_ERROR);
}

bool QuickYesNo(std::string_view Msg, TMsgDlgBtn DefaultButton) {
  const long defaultStyle = DefaultButton == mbYes ? wxYES_DEFAULT : wxNO_DEFAULT;
  // Comparing with wxID_YES makes every other result, such as a closed box, count as No.
  return ShowBox(Msg, _("Confirm"), wxYES_NO | wxICON_QUESTION | defaultStyle) == wxID_YES;
}

bool QuickExitAnyway(std::string_view Msg, std::string_view Detail) {
  return QuickYesNo(AnywayQuestion(Msg, Detail, Tr(ExitAnywayQuestion)), mbNo);
}

bool QuickCloseAnyway(std::string_view Msg, std::string_view Detail) {
  return QuickYesNo(AnywayQuestion(Msg, Detail, Tr(CloseAnywayQuestion)), mbNo);
}

bool AskOverwrite(const std::string& Question) {
  return QuickYesNo(Question, mbNo);
}

void ShowMessageInfo(std::string_view Heading, std::string_view Text) {
  TfrmMessageInfo dialog;
  dialog.SetHeading(ToWx(Heading));
  dialog.SetBodyLines(SplitLines(Text));
  dialog.ShowModal();
}

void ShowStandardError() {
  try {
    // Rethrows the exception being handled so that its type can be told apart here. Outside a
    // catch block there is none, and this line would end the program through std::terminate().
    throw;
  } catch (const std::exception& e) {
    QuickError(e.what());
  } catch (...) {
    QuickError(Tr("An unknown error occurred."));
  }
}

}  // namespace zentrano
