#pragma once

// The pairing window's screen without the window: the session of the visit, what a
// tree node stands for, what a drag may do where, the pairings made since an auto pair
// began, the filters, the user's rules as they meet the channels, the suggester, and the
// moved lines of the load. The window turns its events into calls of this and draws the
// answers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "pairing/auto_pair.h"
#include "pairing/matching_rules.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_operations.h"
#include "pairing/pairing_session.h"
#include "pairing/relink_pairings.h"
#include "pairing/source_suggester.h"
#include "pairing/tree_filter.h"

namespace zentrano {

// The two trees: sources on the left, targets on the right.
enum class TTreeSide : std::uint8_t { Sources, Targets };

// What a node of either tree is: a root, a category, a channel (a source on the left, a
// target on the right) or a pairing (a paired target under its source, left only).
enum class TNodeKind : std::uint8_t { None, Root, Category, Channel, Pairing };

// The kind of a node at a depth of a tree (0 for a top-level node, -1 for none).
TNodeKind NodeKindAt(TTreeSide side, int level);
// Whether a node of this kind shows a channel (its own, or a pairing's target).
inline bool ShowsChannel(TNodeKind kind) {
  return kind == TNodeKind::Channel || kind == TNodeKind::Pairing;
}

// What a drop of a dragged node does: pairs a free target, moves a pairing to another
// source, or nothing.
enum class TDropAction : std::uint8_t { Nothing, Pair, Move };

struct TDragRule {
  TTreeSide FromSide;
  TNodeKind From;
  TTreeSide OntoSide;
  TNodeKind Onto;
  TDropAction Action;
};

// A target channel goes onto a source channel; a pairing node onto another source
// channel. Every other drag or drop does nothing.
inline constexpr TDragRule kDragRules[] = {
    {TTreeSide::Targets, TNodeKind::Channel, TTreeSide::Sources, TNodeKind::Channel,
     TDropAction::Pair},
    {TTreeSide::Sources, TNodeKind::Pairing, TTreeSide::Sources, TNodeKind::Channel,
     TDropAction::Move},
};

TDropAction DropAction(TTreeSide fromSide, TNodeKind from, TTreeSide ontoSide, TNodeKind onto);
// Whether a node may be dragged at all: some drop of it does something.
bool MayDrag(TTreeSide side, TNodeKind kind);

class TStep2Screen {
 public:
  // The channels in tree order; they must outlive the screen.
  TStep2Screen(std::vector<const TDVBVChannel*> sources, std::vector<const TDVBVChannel*> targets);
  // The relinker refers to the session.
  TStep2Screen(const TStep2Screen&) = delete;
  TStep2Screen& operator=(const TStep2Screen&) = delete;

  TPairingSession& Session() { return FSession; }
  const TPairingSession& Session() const { return FSession; }

  // ----- Nodes

  // What a node stands for in the session: its kind, the channel it carries (none for
  // roots and categories) and, for a pairing, its parent's channel.
  TSelectedNode Describe(TTreeSide side, TNodeKind kind, const TDVBVChannel* channel,
                         const TDVBVChannel* parent = nullptr) const;

  // The selection a filter hid, brought back once its node is shown again.
  void KeepSelection(TTreeSide side, const TSelectedNode& node);
  const TSelectedNode& KeptSelection(TTreeSide side) const { return FKeptSelection[Index(side)]; }

  // ----- Filters

  TTreeFilter& Filter(TTreeSide side) { return FFilters[Index(side)]; }
  // Whether a tree shows a channel: its filter lets it through, and on the right the
  // unpaired-only box hides paired targets.
  bool Shows(TTreeSide side, std::size_t channel, bool unpairedOnly) const;

  // ----- Pairing: operations that make pairings count them

  // The pairings made since the last reset (the start of an auto-pair session): what
  // the result box tells.
  std::size_t PairingsDone() const { return FPairingsDone; }
  void ResetPairingsDone() { FPairingsDone = 0; }

  std::vector<TPairingChange> Pair(std::size_t source, std::size_t target);
  // Carries out a plan of PlanPairOrMove (a move makes no new pairing).
  std::vector<TPairingChange> Commit(const TPairOrMove& plan);
  // An auto-pair run with its questions (RunAutoPairStep), and the ticked proposals of
  // a reviewed one.
  std::size_t RunAutoPair(const TAutoPairSettings& settings, const TAskAutoPair& ask,
                          const std::function<void(const std::vector<TPairingChange>&)>& show,
                          TPairingRules* rules);
  std::size_t CommitAutoPairings(
      const std::vector<TAutoPairing>& pairings,
      const std::function<void(const std::vector<TPairingChange>&)>& show);

  // ----- Dragging

  // Starts a drag of a node showing `target`; false when the node may not be dragged.
  // The drag keeps the target's number: the trees may be filled anew before the drop.
  bool BeginDrag(TTreeSide side, TNodeKind kind, std::size_t target);
  // Ends the drag on a node of the source tree: what to ask and do (Nothing when no
  // drag is under way or the drop does nothing there).
  TPairOrMove Drop(TNodeKind onto, std::size_t source);
  // The plan of a drop of a target from a side on a source, the drag table consulted.
  TPairOrMove PlanDrop(TTreeSide fromSide, TNodeKind from, std::size_t target, TNodeKind onto,
                       std::size_t source) const;

  // ----- The user's rules and the suggester

  // "Add as alias": the names of the selected source and target channel, when both are
  // channels and their names differ.
  std::optional<std::pair<std::string, std::string>> AliasNames(const TSelectedNode& left,
                                                                const TSelectedNode& right) const;
  // The rules as they meet the channels, by their name paths.
  std::shared_ptr<TPairingRules> PairingRules(const TMatchingRules& rules) const;
  // The never pairs of session-numbered pairs, by name paths.
  std::vector<TNeverPair> NeverPairs(
      std::span<const std::pair<std::size_t, std::size_t>> pairs) const;

  // The criteria of the last run (the criteria dialog's starting state before the first):
  // the suggestions follow them.
  const TAutoPairSettings& LastCriteria() const { return FLastCriteria; }
  void SetLastCriteria(const TAutoPairSettings& criteria);
  // The suggester of the last criteria and these rules, made when first needed and again
  // once the rules changed (another generation of them).
  const TSourceSuggester& Suggester(const TMatchingRules& rules, std::uint64_t generation);

  // ----- Moved lines

  // After the load: only a list that was read and had faulty lines can name channels
  // that moved; those lines are collected and matched once.
  void CollectMoved(std::span<const std::string> original, bool reportHasLines,
                    const TEPGIDLookup& sourceExists, const TEPGIDLookup& targetExists);
  const std::vector<TMovedLine>& MovedLines() const { return FMovedLines; }
  // Whether Re-link proposes anything; asked again only after the pairings changed.
  bool RelinkOffered() const;
  // Every change of the pairings: what was found of them is found anew.
  void PairingsChanged() {
    FRelinkKnown.reset();
    FGuideGapTargets.reset();
  }
  std::vector<TPairingRelink> ProposeRelinks() const;
  std::vector<TPairingChange> Relink(std::span<const TPairingRelink> ticked);

  // ----- The programme guide

  // Check Guide found `targets` paired to a source without guide data: the counts line
  // says so (when there are any) until the pairings change.
  void GuideChecked(std::size_t targets) { FGuideGapTargets = targets; }
  // The counts line: the session's counts, and what Check Guide found.
  std::string CountsText() const;

 private:
  static std::size_t Index(TTreeSide side) { return side == TTreeSide::Sources ? 0 : 1; }
  // The one place the count of pairings made grows.
  void Made(std::size_t pairings) { FPairingsDone += pairings; }

  TPairingSession FSession;
  std::vector<std::string> FNamePaths[2];
  TTreeFilter FFilters[2];
  TSelectedNode FKeptSelection[2];
  std::size_t FPairingsDone = 0;

  struct TDrag {
    TTreeSide Side;
    TNodeKind Kind;
    std::size_t Target;
  };
  std::optional<TDrag> FDrag;

  TAutoPairSettings FLastCriteria;
  std::unique_ptr<TSourceSuggester> FSuggester;
  std::uint64_t FSuggesterRules = 0;  // the rules' generation FSuggester was made with

  std::vector<TMovedLine> FMovedLines;
  std::unique_ptr<TPairingRelinker> FRelinker;
  mutable std::optional<bool> FRelinkKnown;

  std::optional<std::size_t> FGuideGapTargets;
};

}  // namespace zentrano
