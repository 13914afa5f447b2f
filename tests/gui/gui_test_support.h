#pragma once

// The one wx application of the window tests, and helpers to drive it.
//
// Every modal dialog must be expected: wrap the code in wxTEST_DIALOG(code,
// wxExpectModal<...>(...)). A dialog nobody expected fails the test and is answered with
// Cancel instead of waiting for a user. ShowModalWhile really shows a dialog of ours.

#include <cstddef>
#include <functional>
#include <vector>

class TTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS TTestModalHook
#include <wx/testing.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include "dialogs/text_viewer.h"
#include "trees/channel_tree_ctrl.h"

// Test failures instead of wx's assertion dialogs; unexpected dialogs answered Cancel.
class TTestModalHook : public wxTestingModalHook {
 public:
  TTestModalHook(const char* file, int line, const char* func)
      : wxTestingModalHook(file, line, func), FFile(file), FLine(line) {}

 protected:
  int Enter(wxDialog* dialog) override;
  void ReportFailure(const wxString& message) override;

 private:
  const char* FFile;
  int FLine;
};

namespace zentrano::testing {

// Runs pending events and idle handlers for `ms` milliseconds.
void Pump(int ms = 50);
// Pumps until `done` answers true or `timeoutMs` has passed; answers `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Shows `dialog` modally for real and runs `whileShown` from inside its event loop. A
// dialog still open after `timeoutMs` fails the test and is ended with wxID_ABORT.
int ShowModalWhile(wxDialog& dialog, const std::function<void()>& whileShown,
                   int timeoutMs = 10000);

// While it exists, modal dialogs outside wxTEST_DIALOG are really shown.
class TRealDialogs {
 public:
  TRealDialogs();
  ~TRealDialogs();
  TRealDialogs(const TRealDialogs&) = delete;
  TRealDialogs& operator=(const TRealDialogs&) = delete;
};

// Gives `window` the keyboard focus and waits until it has it.
bool FocusAndWait(wxWindow& window);

// Sends a key to the window as if it had been pressed in it (the char-hook stage).
void SendCharHook(wxWindow& window, int keyCode, int modifiers = wxMOD_NONE);
// Clicks a button through its own event.
void ClickButton(wxWindow& button);
// The text the platform draws on a button, without mnemonic marks: under GTK read from
// the toolkit's own label, which is not the wx label when GTK draws a standard button.
wxString ShownButtonText(wxWindow& button);

// What a message box showed.
struct TSeenBox {
  wxString Message;
  wxString Caption;
  long Style = 0;
};

// Answers a message box with `answer` and remembers what it showed.
class TExpectBox : public wxExpectModalBase<wxMessageDialog, TExpectBox> {
 public:
  TExpectBox(int answer, TSeenBox& seen) : FAnswer(answer), FSeen(&seen) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    *FSeen = {box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle()};
    return FAnswer;
  }

 private:
  int FAnswer;
  TSeenBox* FSeen;
};

// Closes a text viewer and remembers its title and text.
class TExpectViewerText : public wxExpectModalBase<TfrmTextViewer, TExpectViewerText> {
 public:
  TExpectViewerText(wxString& title, wxString& text) : FTitle(&title), FText(&text) {}

 protected:
  int OnInvoked(TfrmTextViewer* viewer) const override {
    *FTitle = viewer->GetTitle();
    *FText = viewer->meText->GetValue();
    return wxID_OK;
  }

 private:
  wxString* FTitle;
  wxString* FText;
};

// The children of a tree node, in order.
std::vector<wxTreeItemId> Children(const wxTreeCtrlBase& tree, const wxTreeItemId& parent);
// How many children of the node are made, without making any: wxWidgets' own count
// walks the children through the virtual GetFirstChild on Windows, which makes them.
std::size_t MadeChildCount(const TChannelTreeCtrl& tree, const wxTreeItemId& parent);
// The first node (depth first) below `from` (default: the whole tree) with that text.
wxTreeItemId FindNode(const wxTreeCtrlBase& tree, const wxString& text,
                      wxTreeItemId from = wxTreeItemId());

}  // namespace zentrano::testing
