#include "dialogs/guide_progress.h"

#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/timer.h>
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
  btnCancel = new wxButton(this, wxID_CANCEL, ToWx(Tr("Cancel")));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(lblAsking, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(pbGuide, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(lblCount, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(btnCancel, 0, wxALIGN_RIGHT | wxALL, gap);
  SetSizerAndFit(sizer);
  ShowProgress(0, 0);
  btnCancel->SetDefault();

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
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

bool RunGuideSweep(wxWindow* parent, TGuideSweep& sweep, std::chrono::milliseconds delay) {
  if (sweep.Step(kSlice)) return true;
  const auto start = std::chrono::steady_clock::now();
  // Destroyed (not deleted) with the loop's end: events for it may still be queued.
  auto* window = new TfrmGuideProgress(parent);
  struct TDestroy {
    wxWindow* Window;
    ~TDestroy() { Window->Destroy(); }
  } destroy{window};
  // Every window but the progress window takes no input while the sweep runs.
  wxWindowDisabler disabler(window);
  wxGUIEventLoop loop;
  wxTimer slices;
  slices.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (window->Cancelled() || sweep.Step(kSlice) || window->Cancelled()) {
      slices.Stop();
      loop.Exit();
      return;
    }
    if (!window->IsShown() && std::chrono::steady_clock::now() - start >= delay) {
      if (parent && parent->IsShown())
        window->CentreOnParent();
      else
        window->CentreOnScreen();
      window->Show();
      window->btnCancel->SetFocus();
    }
    window->ShowProgress(sweep.Asked(), sweep.Total());
  });
  // A tick as soon as the loop has answered what waits: painting, keys, the Cancel button.
  slices.Start(1);
  loop.Run();
  slices.Stop();
  return !window->Cancelled();
}

}  // namespace zentrano
