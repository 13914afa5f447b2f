#pragma once

// The operations of the pairing window that ask first, decided without a window: what
// putting a target onto a source means (Pair..., a drop, a suggestion) with the question
// to ask, and an auto-pair run over a session that becomes one step.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/pairing_session.h"

namespace zentrano {

// The confirmation question: its caption and the name paths of both channels.
struct TPairQuestion {
  std::string Caption;  // "PAIR?", "UNPAIR?"
  std::string Source;
  std::string Target;
  friend bool operator==(const TPairQuestion&, const TPairQuestion&) = default;
};

// What putting a target onto a source does: pairs a free target, moves a paired one (when
// the caller allows it) from its source to this one, or nothing.
struct TPairOrMove {
  enum TKind : std::uint8_t { Nothing, Pair, Move };
  TKind Kind = Nothing;
  std::size_t Source = kNoChannel;
  std::size_t Target = kNoChannel;
  TPairQuestion Question;  // asked before Pair or Move
};

TPairOrMove PlanPairOrMove(const TPairingSession& session, std::size_t source, std::size_t target,
                           bool mayMove);
// Carries the plan out; the changes made (none for Nothing).
std::vector<TPairingChange> Commit(TPairingSession& session, const TPairOrMove& plan);

// The question before unpairing a target from its source.
TPairQuestion UnpairQuestion(const TPairingSession& session, std::size_t target);

// One auto-pair run over the session's names and pairings: the pairings it makes become
// one step when the run ends, also when it ends by an error (which then goes on to the
// caller after `show` has seen the changes). Answers how many pairings it made.
// With `rules`, the user's aliases and never pairs count as the run's own rules do.
std::size_t RunAutoPairStep(TPairingSession& session, const TAutoPairSettings& settings,
                            const TAskAutoPair& ask,
                            const std::function<void(const std::vector<TPairingChange>&)>& show,
                            TPairingRules* rules = nullptr);
// The pairings of a reviewed run (or any list of them) as one step.
std::size_t CommitAutoPairings(TPairingSession& session, const std::vector<TAutoPairing>& pairings,
                               const std::function<void(const std::vector<TPairingChange>&)>& show);

}  // namespace zentrano
