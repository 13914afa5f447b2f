/*
 * Runs GoogleTest cases against a live wxWidgets application, with no main loop: main registers a
 * global environment that starts wx, activates an event loop and turns wx assertions and
 * unexpected modal dialogs into test failures. Tests turn the loop themselves through Pump and
 * PumpUntil, on which the focus and modal helpers also rely. ShowModalWhile and TRealDialogs share
 * g_unexpectedDialogs, so they work only between SetUp and TearDown. The other helpers send
 * synthetic events, or read button labels and tree items back.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <dlfcn.h>

#include <string>

#include "trees/tree_base.h"
#endif

wxIMPLEMENT_APP_NO_MAIN(wxApp);

int TTestModalHook::Enter(wxDialog* dialog) {
  const int result = wxTestingModalHook::Enter(dialog);
  // wxID_NONE would show the dialog for real and wait for a user who never comes.
  return result == wxID_NONE ? wxID_CANCEL : result;
}

void TTestModalHook::ReportFailure(const wxString& message) {
  ADD_FAILURE_AT(FFile ? FFile : __FILE__, FLine) << message.utf8_string();
}

namespace zentrano::testing {

namespace {

// Registered for the whole run, behind the hooks of wxTEST_DIALOG: a dialog reaching it
// was not expected, unless ShowModalWhile is showing it.
class TUnexpectedDialogHook : public wxModalDialogHook {
 public:
  wxDialog* Allowed = nullptr;
  bool AllowAll = false;

 protected:
  int Enter(wxDialog* dialog) override {
    // wxID_NONE lets wx go on and show the dialog; another value becomes the result of ShowModal
    // and nothing is shown.
    if (AllowAll || dialog == Allowed) return wxID_NONE;
    ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

TUnexpectedDialogHook* g_unexpectedDialogs = nullptr;

class TGuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "zentrano_gui_tests";
    static char* argv[] = {arg0, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run under xvfb-run";
    // Tests delete top-level windows again and again; losing the last one must not ask the
    // application to exit.
    wxTheApp->SetExitOnFrameDelete(false);
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
      ADD_FAILURE_AT(file.utf8_string().c_str(), line)
          << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
          << msg.utf8_string();
    });
    // OnRun is not called, so the loop that Yield dispatches through is created and activated by
    // hand.
    FLoop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(FLoop);
    g_unexpectedDialogs = new TUnexpectedDialogHook;
    // wx asks the newest hook first, so registering before the tests run puts this one last.
    g_unexpectedDialogs->Register();
  }

  void TearDown() override {
    delete g_unexpectedDialogs;
    g_unexpectedDialogs = nullptr;
    // Windows destroyed by the tests are deleted at idle time.
    Pump(20);
    // The loop is deactivated before it is deleted, so wx holds no dangling pointer, and wx itself
    // goes last because both steps need it.
    wxEventLoopBase::SetActive(nullptr);
    delete FLoop;
    wxEntryCleanup();
  }

 private:
  wxGUIEventLoop* FLoop = nullptr;
};

}  // namespace

// Makes at least one round even for 0 ms, since the clock is read after the work.
void Pump(int ms) {
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  } while (wxGetLocalTimeMillis() < end);
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
  while (!done()) {
    if (wxGetLocalTimeMillis() >= end) return false;
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  }
  return true;
}

// ShowModal blocks, so whileShown is queued beforehand and runs inside the dialog's own modal
// loop. It has to get the dialog closed; otherwise the watchdog records a failure and the result
// is wxID_ABORT.
int ShowModalWhile(wxDialog& dialog, const std::function<void()>& whileShown, int timeoutMs) {
  wxTimer watchdog;
  watchdog.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
    ADD_FAILURE() << "dialog \"" << dialog.GetTitle().utf8_string() << "\" did not close";
    if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);
  });
  watchdog.StartOnce(timeoutMs);
  wxTheApp->CallAfter([&dialog, whileShown] {
    PumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, 2000);
    whileShown();
  });
  // Restoring the former value lets whileShown call ShowModalWhile for a second dialog without
  // losing the outer permission.
  wxDialog* previous = g_unexpectedDialogs->Allowed;
  g_unexpectedDialogs->Allowed = &dialog;
  const int result = dialog.ShowModal();
  g_unexpectedDialogs->Allowed = previous;
  return result;
}

TRealDialogs::TRealDialogs() {
  g_unexpectedDialogs->AllowAll = true;
}
TRealDialogs::~TRealDialogs() {
  g_unexpectedDialogs->AllowAll = false;
}

bool FocusAndWait(wxWindow& window) {
  // Without a window manager the keyboard follows the pointer between top-level windows.
  const wxRect area = window.GetScreenRect();
  // Aims at the centre: a window at (100, 50) sized 80 by 20 gets the pointer at (140, 60). The
  // pump lets the move take effect before focus is requested.
  wxUIActionSimulator().MouseMove(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
  Pump(20);
  window.SetFocus();
  return PumpUntil([&window] { return wxWindow::FindFocus() == &window; }, 2000);
}

void SendCharHook(wxWindow& window, int keyCode, int modifiers) {
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = keyCode;
  event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
  event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
  event.m_altDown = (modifiers & wxMOD_ALT) != 0;
  event.SetEventObject(&window);
  window.GetEventHandler()->ProcessEvent(event);
}

// Handlers run before this returns, so one that opens a modal dialog holds the caller until that
// dialog ends.
void ClickButton(wxWindow& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.GetEventHandler()->ProcessEvent(event);
}

#ifdef __WXGTK__
namespace {

// GTK's functions looked up at run time, as the program does: its headers are not needed.
struct TGtk {
  // Mirrors the layout of GList; the order of the fields must stay, as GTK's own nodes are read
  // through it.
  struct TList {
    void* Data;
    TList* Next;
    TList* Prev;
  };
  using TypeFn = unsigned long (*)();
  int (*IsA)(void*, unsigned long) = nullptr;
  TypeFn LabelType = nullptr;
  TypeFn ContainerType = nullptr;
  const char* (*LabelText)(void*) = nullptr;
  TList* (*Children)(void*) = nullptr;
  void (*FreeList)(TList*) = nullptr;

  TGtk() {
    Load(IsA, "g_type_check_instance_is_a");
    Load(LabelType, "gtk_label_get_type");
    Load(ContainerType, "gtk_container_get_type");
    Load(LabelText, "gtk_label_get_text");
    Load(Children, "gtk_container_get_children");
    Load(FreeList, "g_list_free");
  }
  template <typename F>
  static void Load(F& f, const char* name) {
    // Searches the libraries already loaded into the process; a missing name leaves null, which
    // Complete detects.
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  bool Complete() const {
    return IsA && LabelType && ContainerType && LabelText && Children && FreeList;
  }

  // The first label in the widget or below it.
  const char* FirstLabel(void* widget) const {
    if (IsA(widget, LabelType())) return LabelText(widget);
    if (!IsA(widget, ContainerType())) return nullptr;
    // The list belongs to the caller but the widgets do not, so only its nodes are freed. The text
    // found stays owned by its label.
    TList* children = Children(widget);
    const char* found = nullptr;
    for (TList* c = children; c && !found; c = c->Next) found = FirstLabel(c->Data);
    FreeList(children);
    return found;
  }
};

}  // namespace
#endif

wxString ShownButtonText(wxWindow& button) {
#ifdef __WXGTK__
  static const TGtk gtk;
  if (!gtk.Complete()) {
    ADD_FAILURE() << "GTK's label functions were not found";
    return wxString();
  }
  const char* shown = button.GetHandle() ? gtk.FirstLabel(button.GetHandle()) : nullptr;
  return shown ? wxString::FromUTF8(shown) : wxString();
#else
  // Elsewhere the label is read back from the native control.
  return wxControl::RemoveMnemonics(button.GetLabel());
#endif
}

std::vector<wxTreeItemId> Children(const wxTreeCtrlBase& tree, const wxTreeItemId& parent) {
  std::vector<wxTreeItemId> children;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId n = tree.GetFirstChild(parent, cookie); n.IsOk();
       n = tree.GetNextChild(parent, cookie))
    children.push_back(n);
  return children;
}

std::size_t MadeChildCount(const TChannelTreeCtrl& tree, const wxTreeItemId& parent) {
  std::size_t count = 0;
  wxTreeItemIdValue cookie;
  // The qualified call bypasses virtual dispatch, so an override of GetFirstChild does not run
  // here, while Children would reach it.
  for (wxTreeItemId n = tree.TTreeBase::GetFirstChild(parent, cookie); n.IsOk();
       n = tree.GetNextChild(parent, cookie))
    ++count;
  return count;
}

// Searches depth first and does not test the starting item itself. With children A and B under the
// root, a match below A wins over B. An invalid item means nothing matched.
wxTreeItemId FindNode(const wxTreeCtrlBase& tree, const wxString& text, wxTreeItemId from) {
  if (!from.IsOk()) from = tree.GetRootItem();
  for (const wxTreeItemId& child : Children(tree, from)) {
    if (tree.GetItemText(child) == text) return child;
    if (wxTreeItemId found = FindNode(tree, text, child); found.IsOk()) return found;
  }
  return wxTreeItemId();
}

}  // namespace zentrano::testing

// InitGoogleTest must come first because it parses the list_tests flag. GoogleTest takes ownership
// of the environment and deletes it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (!::testing::GTEST_FLAG(list_tests))
    ::testing::AddGlobalTestEnvironment(new zentrano::testing::TGuiEnvironment);
  return RUN_ALL_TESTS();
}
