/*
 * Checks the decisions behind the pairing window without any window: what a tree node stands for,
 * what a drag may do, which channels a tree shows and when a relink is offered. The first two
 * tests run tables through free functions, and the rest work on the fixture's screen. There a
 * change is usually planned first, as a value that says pair, move or nothing, and takes effect
 * only when it is committed. Pairings live in the session, while the screen keeps its own count of
 * those made, the drag in progress, the filters and the kept selections, so many checks compare
 * the two.
 */
#include "pairing/step2_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/model_fixtures.h"
#include "pairing/match_type.h"
#include "pairing/pairing_list.h"
#include "pairing/step2_screen_fixture.h"
#include "pairing/ustrings.h"

namespace zentrano {
namespace {

using testing::MakeChannel;
using enum TNodeKind;
constexpr TTreeSide kSources = TTreeSide::Sources;
constexpr TTreeSide kTargets = TTreeSide::Targets;

// The two trees differ only at level 3: below a source channel come its pairings, while a target
// channel has nothing below it. Levels outside the tree, such as -1, give None instead of an
// error.
TEST(Step2Nodes, ATreeLevelStandsForARootACategoryAChannelOrAPairing) {
  const struct {
    TTreeSide Side;
    int Level;
    TNodeKind Kind;
  } cases[] = {
      {kSources, -1, None},   {kSources, 0, Root},    {kSources, 1, Category},
      {kSources, 2, Channel}, {kSources, 3, Pairing}, {kSources, 4, None},
      {kTargets, -1, None},   {kTargets, 0, Root},    {kTargets, 1, Category},
      {kTargets, 2, Channel}, {kTargets, 3, None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NodeKindAt(c.Side, c.Level), c.Kind)
        << "side " << static_cast<int>(c.Side) << ", level " << c.Level;
}

// Both ends of a drag count, the side as well as the kind. A target channel dropped on a source
// channel pairs, but the same target dropped on a pairing node or on another target does nothing.
TEST(Step2Dragging, OnlyATargetOrAPairingOntoASourceChannelDoesAnything) {
  const struct {
    TTreeSide FromSide;
    TNodeKind From;
    TTreeSide OntoSide;
    TNodeKind Onto;
    TDropAction Action;
  } cases[] = {
      {kTargets, Channel, kSources, Channel, TDropAction::Pair},
      {kSources, Pairing, kSources, Channel, TDropAction::Move},
      {kTargets, Channel, kSources, Pairing, TDropAction::Nothing},
      {kTargets, Channel, kSources, Category, TDropAction::Nothing},
      {kTargets, Channel, kSources, Root, TDropAction::Nothing},
      {kTargets, Channel, kSources, None, TDropAction::Nothing},
      {kTargets, Channel, kTargets, Channel, TDropAction::Nothing},
      {kSources, Pairing, kSources, Pairing, TDropAction::Nothing},
      {kSources, Channel, kSources, Channel, TDropAction::Nothing},
      {kTargets, Category, kSources, Channel, TDropAction::Nothing},
      {kSources, Root, kSources, Channel, TDropAction::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DropAction(c.FromSide, c.From, c.OntoSide, c.Onto), c.Action)
        << static_cast<int>(c.FromSide) << "/" << static_cast<int>(c.From) << " onto "
        << static_cast<int>(c.OntoSide) << "/" << static_cast<int>(c.Onto);

  // The two kinds that may be dragged are the two that lead to an action in the table above. A
  // source channel can receive a drop but can't start a drag.
  const struct {
    TTreeSide Side;
    TNodeKind Kind;
    bool May;
  } drags[] = {
      {kTargets, Channel, true},   {kSources, Pairing, true}, {kSources, Channel, false},
      {kTargets, Category, false}, {kSources, Root, false},   {kTargets, None, false},
  };
  for (const auto& d : drags)
    EXPECT_EQ(MayDrag(d.Side, d.Kind), d.May)
        << static_cast<int>(d.Side) << "/" << static_cast<int>(d.Kind);
}

// Gives the fixture this suite's name. GoogleTest builds a new object for each test, so counts,
// filters and drags start afresh every time.
class Step2Screen : public testing::TStep2ScreenTest {};

// Source and Target in the result are numbers on the screen, with kNoChannel for a side the node
// says nothing about. A channel node that comes without a channel is described as Other, so it
// can't be taken for a real selection.
TEST_F(Step2Screen, ANodeIsDescribedByItsKindAndChannels) {
  const struct {
    TTreeSide Side;
    TNodeKind Kind;
    int Channel;  // a source (left) or a target, -1 for none
    int Parent;   // the pairing's source, -1 for none
    TSelectedNode::TKind Described;
    std::size_t Source;
    std::size_t Target;
  } cases[] = {
      {kSources, None, -1, -1, TSelectedNode::None, kNoChannel, kNoChannel},
      {kSources, Root, -1, -1, TSelectedNode::Other, kNoChannel, kNoChannel},
      {kSources, Category, -1, -1, TSelectedNode::Other, kNoChannel, kNoChannel},
      {kSources, Channel, 1, -1, TSelectedNode::Channel, 1, kNoChannel},
      {kSources, Channel, -1, -1, TSelectedNode::Other, kNoChannel, kNoChannel},
      {kSources, Pairing, 3, 2, TSelectedNode::Pairing, 2, 3},
      {kTargets, Channel, 2, -1, TSelectedNode::Channel, kNoChannel, 2},
      {kTargets, Category, -1, -1, TSelectedNode::Other, kNoChannel, kNoChannel},
  };
  for (const auto& c : cases) {
    // A pairing node stands in the left tree but carries its target, so just a left Channel row
    // looks among the sources. The row with channel 3 and parent 2 passes Target(3) and Source(2),
    // and must come back as source 2, target 3.
    const TDVBVChannel* channel =
        c.Channel < 0
            ? nullptr
            : (c.Side == kSources && c.Kind == Channel ? Source(c.Channel) : Target(c.Channel));
    const TSelectedNode node =
        Screen->Describe(c.Side, c.Kind, channel, c.Parent < 0 ? nullptr : Source(c.Parent));
    SCOPED_TRACE(::testing::Message()
                 << "kind " << static_cast<int>(c.Kind) << ", channel " << c.Channel);
    EXPECT_EQ(node.Kind, c.Described);
    EXPECT_EQ(node.Source, c.Source);
    EXPECT_EQ(node.Target, c.Target);
  }
}

// PairingsDone counts pairings made since the last reset, not pairings in effect. That is why a
// move, an undo and an unpairing must leave it alone, while PairedCount of the session follows the
// present state.
TEST_F(Step2Screen, OnlyOperationsThatMakePairingsCountThem) {
  EXPECT_EQ(Screen->Pair(0, 0).size(), 1u);
  EXPECT_EQ(Screen->PairingsDone(), 1u);
  // A paired target again: nothing made, nothing counted.
  EXPECT_TRUE(Screen->Pair(1, 0).empty());
  EXPECT_EQ(Screen->PairingsDone(), 1u);
  // A move takes a pairing from one source to another: no new pairing.
  EXPECT_FALSE(Screen->Commit(PlanPairOrMove(Session(), 1, 0, true)).empty());
  EXPECT_EQ(Session().SourceOf(0), 1u);
  EXPECT_EQ(Screen->PairingsDone(), 1u);
  // Target 2 is still free, so this plan is a pairing and not a move, and committing it raises the
  // count from 1 to 2.
  EXPECT_EQ(Screen->Commit(PlanPairOrMove(Session(), 2, 2, false)).size(), 1u);
  EXPECT_EQ(Screen->PairingsDone(), 2u);
  // Undoing and unpairing leave the count alone.
  Session().Undo();
  // This also frees target 0, which the automatic pairings below need.
  Session().Unpair(0);
  EXPECT_EQ(Screen->PairingsDone(), 2u);

  Screen->ResetPairingsDone();
  EXPECT_EQ(Screen->PairingsDone(), 0u);
  std::size_t shown = 0;
  // Adds up what the callback is given, to be compared with the number of changes returned: both
  // must be 3 for the four pairs asked for.
  const auto show = [&](const std::vector<TPairingChange>& changes) { shown += changes.size(); };
  // Target 3 twice: the second is left out.
  const TMatchType exact = TMatchType::ExactMatch;
  EXPECT_EQ(Screen->CommitAutoPairings({{0, 0, exact}, {1, 1, exact}, {2, 3, exact}, {0, 3, exact}},
                                       show),
            3u);
  EXPECT_EQ(shown, 3u);
  EXPECT_EQ(Screen->PairingsDone(), 3u);

  // A run with questions counts the Yes answers only.
  Screen->ResetPairingsDone();
  // The run needs free targets, or there would be nothing to ask about.
  Session().RemoveAll();
  TAutoPairSettings settings;
  // Turns the question on for every match type, so that each match goes through the callback and
  // none is paired unasked.
  settings.Ask.Values.fill(true);
  int asked = 0;
  Screen->RunAutoPair(
      settings,
      [&](std::size_t, std::size_t, TMatchType) {
        // Yes to the first question and No to the rest, so exactly one pairing may result however
        // many are asked. The check that asked is above 1 makes sure some No was really given.
        return ++asked == 1 ? TPairAnswer::Yes : TPairAnswer::No;
      },
      show, nullptr);
  EXPECT_GT(asked, 1);
  EXPECT_EQ(Screen->PairingsDone(), 1u);
  EXPECT_EQ(Session().PairedCount(), 1u);
}

// BeginDrag remembers the target, and Drop uses it up whatever the outcome. Drop returns a plan
// and changes no pairing itself; the test has to commit the plan.
TEST_F(Step2Screen, ADragKeepsItsTargetUntilTheDropAndEndsThere) {
  // Nothing dragged: a drop does nothing.
  EXPECT_EQ(Screen->Drop(Channel, 0).Kind, TPairOrMove::Nothing);
  // Categories and source channels are not dragged.
  EXPECT_FALSE(Screen->BeginDrag(kTargets, Category, kNoChannel));
  EXPECT_FALSE(Screen->BeginDrag(kSources, Channel, 0));
  // A refused BeginDrag leaves nothing behind for a later drop to pick up.
  EXPECT_EQ(Screen->Drop(Channel, 0).Kind, TPairOrMove::Nothing);

  // A free target onto a category: nothing, and the drag is over.
  ASSERT_TRUE(Screen->BeginDrag(kTargets, Channel, 3));
  EXPECT_EQ(Screen->Drop(Category, kNoChannel).Kind, TPairOrMove::Nothing);
  // Target 3 is free and source 2 would accept it, so Nothing here shows that the drop on the
  // category ended the drag.
  EXPECT_EQ(Screen->Drop(Channel, 2).Kind, TPairOrMove::Nothing);

  ASSERT_TRUE(Screen->BeginDrag(kTargets, Channel, 3));
  const TPairOrMove pair = Screen->Drop(Channel, 2);
  EXPECT_EQ(pair.Kind, TPairOrMove::Pair);
  EXPECT_EQ(pair.Source, 2u);
  EXPECT_EQ(pair.Target, 3u);
  // The question names both channels by their full path, as the name alone can be the same on both
  // sides, like RTL here.
  EXPECT_EQ(pair.Question,
            (TPairQuestion{"PAIR?", "Astra\\Private\\RTL", "Cable\\Private\\Sat 1"}));
  Screen->Commit(pair);

  // A paired target from the right stays where it is; its pairing node moves.
  ASSERT_TRUE(Screen->BeginDrag(kTargets, Channel, 3));
  EXPECT_EQ(Screen->Drop(Channel, 0).Kind, TPairOrMove::Nothing);
  // The number given for a pairing node is its target, 3, not the source it hangs under.
  ASSERT_TRUE(Screen->BeginDrag(kSources, Pairing, 3));
  const TPairOrMove move = Screen->Drop(Channel, 0);
  EXPECT_EQ(move.Kind, TPairOrMove::Move);
  EXPECT_EQ(move.Source, 0u);
  // Onto its own source: nothing.
  EXPECT_EQ(Screen->PlanDrop(kSources, Pairing, 3, Channel, 2).Kind, TPairOrMove::Nothing);
  // A pairing undone before the drop is paired anew.
  Session().Unpair(3);
  EXPECT_EQ(Screen->PlanDrop(kSources, Pairing, 3, Channel, 0).Kind, TPairOrMove::Pair);
}

// Names come back only for a source channel on the left and a target channel on the right whose
// names differ. The names need not be alike: RTL with ZDF HD is accepted, since joining unlike
// names is what an alias is for.
TEST_F(Step2Screen, AnAliasJoinsTwoSelectedChannelsOfDifferentNames) {
  const TSelectedNode zdf{TSelectedNode::Channel, 0};
  const TSelectedNode rtl{TSelectedNode::Channel, 2};
  const TSelectedNode zdfHd{TSelectedNode::Channel, kNoChannel, 0};
  const TSelectedNode rtlTarget{TSelectedNode::Channel, kNoChannel, 2};
  const TSelectedNode pairing{TSelectedNode::Pairing, 0, 0};
  const TSelectedNode other{TSelectedNode::Other};
  // A channel node with no number on either side has no name to offer, so no alias can come of it.
  const TSelectedNode unknown{TSelectedNode::Channel, kNoChannel, kNoChannel};
  using TNames = std::optional<std::pair<std::string, std::string>>;
  const struct {
    TSelectedNode Left;
    TSelectedNode Right;
    TNames Names;
  } cases[] = {
      {zdf, zdfHd, std::pair{std::string("ZDF"), std::string("ZDF HD")}},
      {rtl, zdfHd, std::pair{std::string("RTL"), std::string("ZDF HD")}},
      {rtl, rtlTarget, std::nullopt},  // the same name
      {pairing, zdfHd, std::nullopt},
      {other, zdfHd, std::nullopt},
      {zdf, other, std::nullopt},
      {zdf, unknown, std::nullopt},
      {TSelectedNode{}, zdfHd, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Screen->AliasNames(cases[i].Left, cases[i].Right), cases[i].Names) << "case " << i;
}

TEST_F(Step2Screen, RulesMeetTheChannelsByTheirNamePaths) {
  // Each pair is a source number and a target number, in that order: {2, 3} is RTL with Sat 1.
  const std::vector<std::pair<std::size_t, std::size_t>> pairs{{0, 1}, {2, 3}};
  EXPECT_EQ(Screen->NeverPairs(pairs),
            (std::vector<TNeverPair>{{"Astra\\Public\\ZDF", "Cable\\Public\\ARD HD"},
                                     {"Astra\\Private\\RTL", "Cable\\Private\\Sat 1"}}));
  TMatchingRules rules;
  ASSERT_TRUE(rules.AddNever({"Astra\\Public\\ZDF", "Cable\\Public\\ARD HD"}));
  const std::shared_ptr<TPairingRules> paired = Screen->PairingRules(rules);
  EXPECT_TRUE(paired->IsNever(0, 1));
  // The order matters: source 1 with target 0 is ARD with ZDF HD, another pair than the rule's ZDF
  // with ARD HD.
  EXPECT_FALSE(paired->IsNever(1, 0));
  EXPECT_FALSE(paired->IsNever(0, 0));
  // A number no channel has is an error, not a rule for some other channel.
  const std::vector<std::pair<std::size_t, std::size_t>> bad{{0, 4}};
  EXPECT_THROW(Screen->NeverPairs(bad), std::out_of_range);
}

TEST_F(Step2Screen, TheSuggesterIsMadeAgainOnlyForNewCriteriaOrRules) {
  TMatchingRules rules;
  // The second argument is the generation of the rules. Asking again with the same one must give
  // back the same suggester.
  const TSourceSuggester* first = &Screen->Suggester(rules, 1);
  EXPECT_EQ(&Screen->Suggester(rules, 1), first);
  EXPECT_EQ(first->Suggest("ZDF HD").front().Source, 0u);

  // A new generation of the rules: an alias now makes an exact match.
  ASSERT_TRUE(rules.AddAlias("ARD", "Sat 1"));
  // The rules object is the same as before, so the raised number is what tells the screen that its
  // content has changed. ARD and Sat 1 have different names, so the exact match with source 1
  // comes from the alias.
  const TSourceSuggester& withAlias = Screen->Suggester(rules, 2);
  ASSERT_FALSE(withAlias.SuggestFor(3, "Sat 1").empty());
  EXPECT_EQ(withAlias.SuggestFor(3, "Sat 1").front(),
            (TSourceSuggestion{1, TMatchType::ExactMatch}));

  TAutoPairSettings criteria;
  criteria.Criteria.Values.fill(false);
  // The generation stays at 2, so the new criteria alone must lead to a new suggester. With every
  // type off, "ZDF HD" gets no suggestion, where it had source 0 before.
  Screen->SetLastCriteria(criteria);
  EXPECT_FALSE(Screen->LastCriteria().Criteria[TMatchType::ExactMatch]);
  EXPECT_TRUE(Screen->Suggester(rules, 2).Suggest("ZDF HD").empty());
}

// A channel is shown when it passes the filter of its own tree and, for targets when asked, is
// unpaired. Target 0 passes "hd" but is paired, so it goes when only unpaired ones are wanted;
// target 1 passes both.
TEST_F(Step2Screen, AFilterAndUnpairedOnlyDecideWhatATreeShows) {
  Screen->Pair(0, 0);
  // Case is ignored, as "hd" finds "ZDF HD". The filter is for the right tree alone: no source has
  // "hd" in its name, yet the sources stay visible.
  Screen->Filter(kTargets).SetText("hd");
  const struct {
    TTreeSide Side;
    std::size_t Channel;
    bool UnpairedOnly;
    bool Shown;
  } cases[] = {
      {kTargets, 0, false, true}, {kTargets, 0, true, false},   // paired
      {kTargets, 1, true, true},  {kTargets, 2, false, false},  // no "hd"
      {kSources, 0, true, true},  // sources are never hidden as paired
      {kSources, 2, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Screen->Shows(c.Side, c.Channel, c.UnpairedOnly), c.Shown)
        << static_cast<int>(c.Side) << " " << c.Channel << " " << c.UnpairedOnly;
  // The filter looks beyond the channel name: RTL is found by its category, Private, and ZDF in
  // Public is not.
  Screen->Filter(kSources).SetText("private");
  EXPECT_FALSE(Screen->Shows(kSources, 0, false));
  EXPECT_TRUE(Screen->Shows(kSources, 2, false));
}

// A root, a category or no selection at all must not overwrite what was kept, so the pairing from
// the first call survives the two after it. Each tree keeps its own selection.
TEST_F(Step2Screen, TheKeptSelectionIsAChannelOrAPairing) {
  Screen->KeepSelection(kSources, {TSelectedNode::Pairing, 0, 1});
  Screen->KeepSelection(kSources, {TSelectedNode::Other});
  Screen->KeepSelection(kSources, {});
  EXPECT_EQ(Screen->KeptSelection(kSources).Kind, TSelectedNode::Pairing);
  EXPECT_EQ(Screen->KeptSelection(kSources).Target, 1u);
  EXPECT_EQ(Screen->KeptSelection(kTargets).Kind, TSelectedNode::None);
  Screen->KeepSelection(kTargets, {TSelectedNode::Channel, kNoChannel, 2});
  EXPECT_EQ(Screen->KeptSelection(kTargets).Target, 2u);
}

// The list names target 99, gone since; its comment gives the path of target 14.
TEST_F(Step2Screen, MovedLinesAreCollectedOnlyFromAReadListWithFaults) {
  // Same path as target 14 but another id, so a line written for it looks like one whose channel
  // has since been given a new id.
  const auto ghost = MakeChannel(99, "Cable", "Private", "Sat 1");
  const std::vector<const TDVBVChannel*> named{ghost.get()};
  const std::vector<std::string> moved{WrittenLine(*Source(1), named)};
  const std::vector<std::string> clean{"1,11"};
  // Stands in for the channel list: every id is known except 99, the one in the moved line.
  const auto exists = [](std::int64_t id) { return id != 99; };

  // No file, or one that could not be read: nothing collected.
  Screen->CollectMoved(moved, true, exists, exists);
  EXPECT_TRUE(Screen->MovedLines().empty());
  EXPECT_FALSE(Screen->RelinkOffered());
  Session().LoadFailed();
  Screen->CollectMoved(moved, true, exists, exists);
  EXPECT_TRUE(Screen->MovedLines().empty());

  // A clean read: nothing to look for.
  TStep2Screen cleanScreen({Source(0), Source(1)}, {Target(0), Target(3)});
  const TPairingListLoad cleanLoad = LoadPairingLines(clean, exists, exists);
  ASSERT_TRUE(cleanLoad.ErrorReport.empty());
  cleanScreen.Session().ApplyLoad(cleanLoad);
  cleanScreen.CollectMoved(cleanLoad.Original, false, exists, exists);
  EXPECT_TRUE(cleanScreen.MovedLines().empty());
  EXPECT_FALSE(cleanScreen.RelinkOffered());

  // This screen has its own numbering: Target(3) of the fixture, id 14, is target 1 here, and that
  // is the number the relink must propose.
  TStep2Screen screen({Source(0), Source(1)}, {Target(0), Target(3)});
  const TPairingListLoad load = LoadPairingLines(moved, exists, exists);
  ASSERT_FALSE(load.ErrorReport.empty());
  // The load has to reach the session before CollectMoved, which collects nothing while the
  // session has no list that was read.
  screen.Session().ApplyLoad(load);
  screen.CollectMoved(load.Original, true, exists, exists);
  ASSERT_EQ(screen.MovedLines().size(), 1u);
  EXPECT_TRUE(screen.RelinkOffered());
  const std::vector<TPairingRelink> relinks = screen.ProposeRelinks();
  ASSERT_EQ(relinks.size(), 1u);
  EXPECT_EQ(relinks[0].Source, 1u);
  EXPECT_EQ(relinks[0].Target, 1u);
  // Relinked lines count as pairings made, just like those made by hand.
  EXPECT_EQ(screen.Relink(relinks).size(), 1u);
  EXPECT_EQ(screen.PairingsDone(), 1u);
  // Everything proposed is done: no longer offered, until a change frees the target.
  EXPECT_FALSE(screen.RelinkOffered());
  screen.Session().Undo();
  EXPECT_FALSE(screen.RelinkOffered());  // asked again only after a change is told
  // Whether a relink is offered is kept and not worked out afresh from the session, so a change
  // made directly in the session shows only after this call.
  screen.PairingsChanged();
  EXPECT_TRUE(screen.RelinkOffered());
}

}  // namespace
}  // namespace zentrano
