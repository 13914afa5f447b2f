#pragma once

// Counts the live objects of a class, for the leak report at the end of a run: a class
// T derives from TLiveCount<T>. Everything runs on the one user-interface thread.

namespace zentrano {

template <typename T>
class TLiveCount {
 public:
  static long Alive() { return FAlive; }

  friend bool operator==(const TLiveCount&, const TLiveCount&) { return true; }

 protected:
  TLiveCount() noexcept { ++FAlive; }
  TLiveCount(const TLiveCount&) noexcept { ++FAlive; }
  TLiveCount& operator=(const TLiveCount&) noexcept = default;
  ~TLiveCount() { --FAlive; }

 private:
  static inline long FAlive = 0;
};

}  // namespace zentrano
