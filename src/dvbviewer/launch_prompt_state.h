#pragma once

// The waiting rule of the launch prompt: OK becomes available at the second timer tick
// that finds DVBViewer; ticks come every 4 s until the first finding, every 8 s after.

namespace zentrano {

class TLaunchPromptState {
 public:
  enum class TPhase { Waiting, SeenOnce, Ready };

  static constexpr int kWaitingIntervalMs = 4000;
  static constexpr int kSeenOnceIntervalMs = 8000;

  // One tick of the timer. A tick that misses DVBViewer changes nothing.
  void Tick(bool dvbViewerRunning) {
    if (!dvbViewerRunning) return;
    if (FPhase == TPhase::Waiting)
      FPhase = TPhase::SeenOnce;
    else
      FPhase = TPhase::Ready;
  }

  TPhase Phase() const { return FPhase; }
  bool DVBViewerAlreadyDetected() const { return FPhase != TPhase::Waiting; }
  bool TimerRunning() const { return FPhase != TPhase::Ready; }
  int IntervalMs() const {
    return FPhase == TPhase::Waiting ? kWaitingIntervalMs : kSeenOnceIntervalMs;
  }
  bool OKEnabled() const { return FPhase == TPhase::Ready; }

 private:
  TPhase FPhase = TPhase::Waiting;
};

}  // namespace zentrano
