#include "dialogs/guide_progress.h"

#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <memory>

#include "dialogs/wx_text.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

wxString CountText(std::size_t asked, std::size_t total) {
  return ToWx(FillIn(Tr("%s of %s"), {PlainNumberText(static_cast<long long>(asked)),
                                      PlainNumberText(static_cast<long long>(total))}));
}

// A slice of the sweep at a time; Escape is answered between two, well within 200 ms even
// when DVBViewer takes long over one call.
constexpr std::chrono::milliseconds kSlice(40);
// The pause between two slices, in which the window answers.
constexpr int kPause = 2;

}  // namespace

TfrmGuideProgress::TfrmGuideProgress(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(Tr("Programme Guide")), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX, "frmGuideProgress") {
  const int gap = FromDIP(12);
  lblAsking = new wxStaticText(this, wxID_ANY, ToWx(Tr("Asking the programme guide…")));
  pbGuide = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(FromDIP(320), -1));
  // As wide as the largest numbers of a real list, so it never grows.
  lblCount = new wxStaticText(this, wxID_ANY, CountText(999999, 999999));
  lblCount->SetMinSize(wxSize(lblCount->GetBestSize().x + gap, -1));
  // Not the stock Cancel: GTK would label that in its own language.
  btnCancel = new wxButton(this, wxID_ANY, ToWx(Tr("Cancel")));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(lblAsking, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(pbGuide, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(lblCount, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(btnCancel, 0, wxALIGN_RIGHT | wxALL, gap);
  SetSizerAndFit(sizer);
  ShowProgress(0, 0);
  btnCancel->SetDefault();

  FSlices.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { NextSlice(); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    event.Veto();
    Cancel();
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
      Cancel();
    else
      event.Skip();
  });
}

void TfrmGuideProgress::ShowProgress(std::size_t asked, std::size_t total) {
  const wxString count = CountText(asked, total);
  if (lblCount->GetLabel() != count) lblCount->SetLabel(count);
  pbGuide->SetRange(static_cast<int>(total > 0 ? total : 1));
  pbGuide->SetValue(static_cast<int>(asked));
}

void TfrmGuideProgress::NextSlice() {
  if (!FSweep || !FLoop) return;
  if (FCancelled || FSweep->Step(kSlice) || FCancelled) {
    FLoop->Exit();
    FSweep = nullptr;
    return;
  }
  if (!IsShown() && std::chrono::steady_clock::now() - FStart >= FDelay) {
    wxWindow* parent = GetParent();
    if (parent && parent->IsShown())
      CentreOnParent();
    else
      CentreOnScreen();
    Show();
    btnCancel->SetFocus();
  }
  ShowProgress(FSweep->Asked(), FSweep->Total());
  // Started anew after the slice, not running all along: what became due meanwhile (keys,
  // the Cancel button, painting, other timers) comes first on every toolkit.
  FSlices.StartOnce(kPause);
}

bool TfrmGuideProgress::Run(TGuideSweep& sweep, std::chrono::milliseconds delay) {
  FStart = std::chrono::steady_clock::now();
  FDelay = delay;
  FSweep = &sweep;
  // Every window but this one takes no input while the sweep runs.
  wxWindowDisabler disabler(this);
  wxGUIEventLoop loop;
  FLoop = &loop;
  FSlices.StartOnce(kPause);
  loop.Run();
  FSlices.Stop();
  FSweep = nullptr;
  FLoop = nullptr;
  Hide();
  return !FCancelled;
}

bool RunGuideSweep(wxWindow* parent, TGuideSweep& sweep, std::chrono::milliseconds delay) {
  {
    // A call into DVBViewer's process dispatches the windows' messages while it waits: no
    // window takes input (a key that closes it) during the first slice either.
    const wxWindowDisabler noInput;
    if (sweep.Step(kSlice)) return true;
  }
  // Destroyed (not deleted) afterwards: events for it may still be queued.
  auto* window = new TfrmGuideProgress(parent);
  struct TDestroy {
    wxWindow* Window;
    ~TDestroy() { Window->Destroy(); }
  } destroy{window};
  return window->Run(sweep, delay);
}

}  // namespace zentrano
