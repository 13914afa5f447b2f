/*
 * Shows a small window with a pulsing gauge while the channel import reports its progress. Each
 * report goes through one gate, which builds the window at the first report after the delay and
 * lets later ones straight through; the gauge then moves on and the windows repaint. The timing
 * rests on these reports alone, since no timer runs beside them.
 */
#include "step1/import_progress.h"

#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <string>

#include "dialogs/wx_text.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

// wxTRANSLATE only marks the text for the catalogue. The translation is looked up where the text
// is used, when the language is known.
constexpr const char* kReadingList = wxTRANSLATE("Reading the channel list from DVBViewer...");

}  // namespace

TfrmImportProgress::TfrmImportProgress(wxWindow* parent, std::chrono::milliseconds delay)
    : FParent(parent), FStart(std::chrono::steady_clock::now()), FDelay(delay) {}

// The other windows are enabled again before this one goes. Otherwise no enabled window of the
// program would be left to take the activation, and another program could come to the front.
TfrmImportProgress::~TfrmImportProgress() {
  FDisabler.reset();
  if (frmImportProgress) frmImportProgress->Destroy();
}

// With the default delay of 400 ms, a report at 350 ms returns false and builds nothing, while one
// at 450 ms builds the window.
bool TfrmImportProgress::Due() {
  if (frmImportProgress) return true;
  if (std::chrono::steady_clock::now() - FStart < FDelay) return false;
  // A caption without a close box: the import cannot be stopped half way.
  frmImportProgress = new wxDialog(FParent, wxID_ANY, _("Reading DVBViewer Channels"),
                                   wxDefaultPosition, wxDefaultSize, wxCAPTION);
  frmImportProgress->SetName("frmImportProgress");
  // A close can be asked for without a close box, such as by the keyboard. Refusing it keeps the
  // window for later reports; Destroy in the destructor sends no close event, so it still works.
  frmImportProgress->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
  const int gap = frmImportProgress->FromDIP(12);
  lblImport = new wxStaticText(frmImportProgress, wxID_ANY, wxGetTranslation(kReadingList));
  lblImport->SetMinSize(wxSize(lblImport->GetBestSize().x + gap, -1));
  pbImport = new wxGauge(frmImportProgress, wxID_ANY, 1);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(lblImport, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(pbImport, 0, wxEXPAND | wxALL, gap);
  frmImportProgress->SetSizerAndFit(sizer);
  if (FParent && FParent->IsShown())
    frmImportProgress->CentreOnParent();
  else
    frmImportProgress->CentreOnScreen();
  frmImportProgress->Show();
  // The progress window is passed as the one to leave enabled.
  FDisabler = std::make_unique<wxWindowDisabler>(frmImportProgress);
  return true;
}

void TfrmImportProgress::Paint() {
  // Painting and sizing only: a click or a key would reach a half-filled window. The
  // first showing of the Step 1 window comes before the program's loop runs.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(wxEVT_CATEGORY_UI);
  } else {
    // YieldFor needs a loop object, so a short-lived one stands in when none is active.
    wxGUIEventLoop temporary;
    temporary.YieldFor(wxEVT_CATEGORY_UI);
  }
}

void TfrmImportProgress::ReadingChannelList() {
  if (!Due()) return;
  lblImport->SetLabel(wxGetTranslation(kReadingList));
  pbImport->Pulse();
  Paint();
}

}  // namespace zentrano
