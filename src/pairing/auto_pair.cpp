#include "pairing/auto_pair.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "model/flat_table.h"
#include "pairing/match_name.h"
#include "pairing/matching_rules.h"
#include "platform/error.h"
#include "platform/int_parse.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

using Id = std::uint32_t;

using Name = TMatchName;

std::uint64_t HashUnits(std::u16string_view s) {
  std::uint64_t h = 0x243F6A8885A308D3ull ^ s.size();
  for (const char16_t c : s) {
    h = (h ^ c) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

// Key piece -> the targets holding it, ascending. Paired targets are dropped lazily.
class Index {
 public:
  void Clear() {
    table_.Clear();
    lists_.clear();
  }

  void Add(std::u16string_view piece, Id j) {
    const std::uint64_t h = HashUnits(piece);
    Id list = table_.Find(h, [&](Id l) { return lists_[l].piece == piece; });
    if (list == FlatTable::kEmpty) {
      list = static_cast<Id>(lists_.size());
      lists_.push_back(Posting{piece, {}});
      table_.Insert(h, list);
    }
    std::vector<Id>& ids = lists_[list].ids;
    if (ids.empty() || ids.back() != j) ids.push_back(j);
  }

  std::vector<Id>* Find(std::u16string_view piece) {
    const Id list = table_.Find(HashUnits(piece), [&](Id l) { return lists_[l].piece == piece; });
    return list == FlatTable::kEmpty ? nullptr : &lists_[list].ids;
  }

 private:
  struct Posting {
    std::u16string_view piece;
    std::vector<Id> ids;
  };
  FlatTable table_;
  std::vector<Posting> lists_;
};

// The free targets in order; finding the next one skips paired runs in near-constant time.
class FreeTargets {
 public:
  explicit FreeTargets(const std::vector<bool>& paired) : next_(paired.size() + 1) {
    for (std::size_t j = 0; j < paired.size(); ++j) {
      next_[j] = paired[j] ? static_cast<Id>(j + 1) : static_cast<Id>(j);
      count_ += paired[j] ? 0 : 1;
    }
    next_[paired.size()] = static_cast<Id>(paired.size());
  }
  Id End() const { return static_cast<Id>(next_.size() - 1); }
  std::size_t Count() const { return count_; }
  bool IsFree(Id j) const { return next_[j] == j; }
  // The first free target at `j` or after it, End() if none.
  Id From(Id j) {
    while (next_[j] != j) {
      next_[j] = next_[next_[j]];
      j = next_[j];
    }
    return j;
  }
  void Take(Id j) {
    next_[j] = j + 1;
    --count_;
  }

 private:
  std::vector<Id> next_;
  std::size_t count_ = 0;
};

// Every target key found inside a text in one pass over it (Aho-Corasick): the index of
// the target-in-source test, whatever the lengths of the names.
class KeyAutomaton {
 public:
  void Clear() {
    nodes_.assign(1, Node{});
    next_.Clear();
    lists_.clear();
  }

  // Adds a non-empty key.
  void Add(std::u16string_view key, Id j) {
    Id state = 0;
    for (const char16_t c : key) {
      Id child = Step(state, c);
      if (child == kNone) {
        child = static_cast<Id>(nodes_.size());
        next_.Insert(Edge(state, c), child);
        nodes_[state].children.push_back(child);
        nodes_.push_back(Node{});
        nodes_.back().unit = c;
      }
      state = child;
    }
    Node& n = nodes_[state];
    if (n.list == kNone) {
      n.list = static_cast<Id>(lists_.size());
      lists_.emplace_back();
    }
    lists_[n.list].push_back(j);
  }

  // Links every state to its longest proper suffix that is a state, and to the nearest
  // state on that chain that ends a key.
  void Finish() {
    std::vector<Id> queue(nodes_[0].children);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const Id u = queue[q];
      Node& n = nodes_[u];
      n.terminal = n.list != kNone ? u : nodes_[n.fail].terminal;
      for (const Id v : n.children) {
        const char16_t c = nodes_[v].unit;
        Id f = n.fail;
        Id w = Step(f, c);
        while (w == kNone && f != 0) {
          f = nodes_[f].fail;
          w = Step(f, c);
        }
        nodes_[v].fail = w == kNone ? 0 : w;
        queue.push_back(v);
      }
      n.children.clear();
      n.children.shrink_to_fit();
    }
  }

  // Calls visit(ids) for the targets of every key ending at each position of `text`.
  template <typename Visit>
  void ForEachMatch(std::u16string_view text, Visit&& visit) {
    Id state = 0;
    for (const char16_t c : text) {
      Id w = Step(state, c);
      while (w == kNone && state != 0) {
        state = nodes_[state].fail;
        w = Step(state, c);
      }
      state = w == kNone ? 0 : w;
      for (Id v = nodes_[state].terminal; v != 0; v = nodes_[nodes_[v].fail].terminal)
        visit(lists_[nodes_[v].list]);
    }
  }

 private:
  static constexpr Id kNone = FlatTable::kEmpty;
  struct Node {
    Id fail = 0;
    Id terminal = 0;  // this state or the nearest on its suffix chain ending a key; 0: none
    Id list = kNone;  // targets whose key ends here
    char16_t unit = 0;
    std::vector<Id> children;  // needed until Finish only
  };
  static std::uint64_t Edge(Id state, char16_t c) {
    return (static_cast<std::uint64_t>(state) << 16) | c;
  }
  Id Step(Id state, char16_t c) const {
    return next_.Find(Edge(state, c), [](Id) { return true; });
  }

  std::vector<Node> nodes_{1};
  FlatTable next_;  // (state, unit) -> state
  std::vector<std::vector<Id>> lists_;
};

// The source-in-target index holds every piece of up to kGram code units: a source that
// short is looked up whole, a longer one by its rarest piece and then checked.
constexpr std::size_t kGram = 3;

class Engine {
 public:
  Engine(const std::vector<std::string>& sourceNames, const std::vector<std::string>& targetNames,
         const std::vector<bool>& targetPaired, const TAutoPairSettings& settings,
         const TAskAutoPair& ask, const TAutoPairMade& made, TPairingRules* rules)
      : settings_(settings),
        ask_(ask),
        made_(made),
        rules_(rules ? rules : &noRules_),
        free_(targetPaired) {
    sources_.reserve(sourceNames.size());
    for (const std::string& s : sourceNames) sources_.push_back(MakeMatchName(s, settings));
    targets_.reserve(targetNames.size());
    for (const std::string& t : targetNames) targets_.push_back(MakeMatchName(t, settings));
    stamp_.assign(targets_.size(), 0);
    for (Id j = 0; j < targets_.size(); ++j)
      if (targets_[j].Exotic) exotic_.push_back(j);
    if (settings.Criteria[TMatchType::ExactMatch] && !rules_->AliasGroups().empty()) IndexAliases();
  }

  TAutoPairResult Run() {
    for (const TMatchType type : kMatchTypes) {
      if (result_.Stopped) break;
      if (settings_.Criteria[type]) Pass(type);
    }
    return std::move(result_);
  }

 private:
  void Pass(TMatchType type) {
    if (sources_.empty() || free_.Count() == 0) return;  // no test, so no count either
    if (const TCountText count = CountText(type)) n_ = ConvertCount(settings_.*count);
    BuildIndex(type);
    for (Id s = 0; s < sources_.size() && free_.Count() > 0; ++s) {
      Candidates(type, s);
      for (const Id j : cands_) {
        // A Never answer to an earlier candidate may cover this one (same paths).
        if (rules_->IsNever(s, j)) continue;
        const TPairAnswer answer =
            settings_.Ask[type] && ask_ ? ask_(s, j, type) : TPairAnswer::Yes;
        if (answer == TPairAnswer::Stop) {
          result_.Stopped = true;
          return;
        }
        if (answer == TPairAnswer::Never) rules_->AddNever(s, j);
        if (answer != TPairAnswer::Yes) continue;
        free_.Take(j);
        result_.Pairings.push_back(TAutoPairing{s, j, type});
        if (made_) made_(result_.Pairings.back());
      }
    }
  }

  // An empty source name is in every target name; a count of 0 or less asks for nothing.
  bool MatchesEveryTarget(TMatchType type, const Name& s) const {
    switch (type) {
      case TMatchType::ExactMatch:
      case TMatchType::TargetInSource:
        return false;
      case TMatchType::SourceInTarget:
        return s.Norm.empty();
      case TMatchType::MatchFirst:
      case TMatchType::MatchAny:
        return n_ <= 0;
    }
    return false;
  }

  void BuildIndex(TMatchType type) {
    index_.Clear();
    automaton_.Clear();
    const std::size_t n = n_ > 0 ? static_cast<std::size_t>(n_) : 0;
    for (Id j = free_.From(0); j != free_.End(); j = free_.From(j + 1)) {
      const Name& t = targets_[j];
      if (t.Exotic && ComparesPieces(type)) continue;
      const std::u16string_view key = t.Key;
      switch (type) {
        case TMatchType::ExactMatch:
          index_.Add(key, j);
          break;
        case TMatchType::TargetInSource:
          if (key.empty())
            index_.Add(key, j);  // in every source
          else
            automaton_.Add(key, j);
          break;
        case TMatchType::SourceInTarget:
          for (std::size_t len = 1; len <= kGram; ++len) AddPieces(key, len, j);
          break;
        case TMatchType::MatchFirst:
          if (n > 0 && key.size() >= n) index_.Add(key.substr(0, n), j);
          break;
        case TMatchType::MatchAny:
          if (n > 0) AddPieces(key, n, j);
          break;
      }
    }
    automaton_.Finish();
  }

  void AddPieces(std::u16string_view key, std::size_t len, Id j) {
    for (std::size_t p = 0; p + len <= key.size(); ++p) {
      index_.Add(key.substr(p, len), j);
    }
  }

  // Which alias groups each source is in, and which free targets each group holds.
  void IndexAliases() {
    const TAliasKeys keys(rules_->AliasGroups(), settings_);
    if (keys.Empty()) return;
    sourceGroups_.resize(sources_.size());
    for (Id s = 0; s < sources_.size(); ++s) {
      const std::span<const std::uint32_t> groups = keys.GroupsOf(sources_[s].Key);
      sourceGroups_[s].assign(groups.begin(), groups.end());
    }
    groupTargets_.resize(rules_->AliasGroups().size());
    for (Id j = 0; j < targets_.size(); ++j)
      for (const std::uint32_t g : keys.GroupsOf(targets_[j].Key)) groupTargets_[g].push_back(j);
  }

  // The free targets that match source `s` under `type`, ascending, into cands_.
  void Candidates(TMatchType type, Id s) {
    cands_.clear();
    ++stampNow_;
    const Name& src = sources_[s];
    if (MatchesEveryTarget(type, src) || (src.Exotic && ComparesPieces(type))) {
      for (Id j = free_.From(0); j != free_.End(); j = free_.From(j + 1))
        if (!src.Exotic || TestPieceByPiece(type, src, targets_[j])) cands_.push_back(j);
      return;
    }
    const std::u16string_view key = src.Key;
    const std::size_t n = static_cast<std::size_t>(std::max(n_, 0));
    switch (type) {
      case TMatchType::ExactMatch:
        Collect(key, nullptr);
        if (s < sourceGroups_.size())
          for (const std::uint32_t g : sourceGroups_[s]) Collect(groupTargets_[g], nullptr);
        break;
      case TMatchType::SourceInTarget: {
        if (key.size() <= kGram) {
          Collect(key, nullptr);
          break;
        }
        // The rarest piece of the source narrows the targets down; each is then checked.
        std::vector<Id>* best = nullptr;
        for (std::size_t p = 0; p + kGram <= key.size(); ++p) {
          std::vector<Id>* ids = index_.Find(key.substr(p, kGram));
          if (!ids) {
            best = nullptr;
            break;
          }
          if (!best || ids->size() < best->size()) best = ids;
        }
        if (best) Collect(*best, &src);
        break;
      }
      case TMatchType::TargetInSource:
        Collect(std::u16string_view(), nullptr);
        automaton_.ForEachMatch(key, [this](std::vector<Id>& ids) { Collect(ids, nullptr); });
        break;
      case TMatchType::MatchFirst:
        if (key.size() >= n) Collect(key.substr(0, n), nullptr);
        break;
      case TMatchType::MatchAny:
        for (std::size_t p = 0; p + n <= key.size(); ++p) Collect(key.substr(p, n), nullptr);
        break;
    }
    if (ComparesPieces(type)) {
      for (const Id j : exotic_)
        if (free_.IsFree(j) && TestPieceByPiece(type, src, targets_[j])) Add(j);
    }
    std::sort(cands_.begin(), cands_.end());
  }

  void Collect(std::u16string_view piece, const Name* verifyContains) {
    if (std::vector<Id>* ids = index_.Find(piece)) Collect(*ids, verifyContains);
  }

  // Adds the free targets of a posting list, dropping the paired ones from it for good.
  void Collect(std::vector<Id>& ids, const Name* verifyContains) {
    std::erase_if(ids, [this](Id j) { return !free_.IsFree(j); });
    for (const Id j : ids) {
      if (verifyContains && std::u16string_view(targets_[j].Key).find(verifyContains->Key) ==
                                std::u16string_view::npos)
        continue;
      Add(j);
    }
  }

  void Add(Id j) {
    if (stamp_[j] == stampNow_) return;
    stamp_[j] = stampNow_;
    cands_.push_back(j);
  }

  // The test of (source, target) for the names the indexes cannot serve.
  bool TestPieceByPiece(TMatchType type, const Name& s, const Name& t) const {
    return MatchNamesByType(type, s, t, n_, settings_.IgnoreCase);
  }

  const TAutoPairSettings& settings_;
  const TAskAutoPair& ask_;
  const TAutoPairMade& made_;
  TPairingRules noRules_;
  TPairingRules* rules_;
  std::vector<std::vector<std::uint32_t>> sourceGroups_;  // alias groups by source
  std::vector<std::vector<Id>> groupTargets_;             // targets by alias group
  std::vector<Name> sources_;
  std::vector<Name> targets_;
  std::vector<Id> exotic_;  // targets compared piece by piece
  FreeTargets free_;
  std::int32_t n_ = 0;  // the count of the current pass of a type with a count
  Index index_;
  KeyAutomaton automaton_;  // target in source
  std::vector<Id> cands_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t stampNow_ = 0;
  TAutoPairResult result_;
};

}  // namespace

std::int32_t ConvertCount(const std::string& text) {
  const std::optional<std::int32_t> n = ParseInt32(text);
  if (!n) throw Error(FillIn(Tr("\"%s\" is not a valid integer value."), {text}));
  return *n;
}

TCountText CountText(TMatchType type) {
  switch (type) {
    case TMatchType::ExactMatch:
    case TMatchType::SourceInTarget:
    case TMatchType::TargetInSource:
      return nullptr;
    case TMatchType::MatchFirst:
      return &TAutoPairSettings::FirstChars;
    case TMatchType::MatchAny:
      return &TAutoPairSettings::AnyChars;
  }
  return nullptr;
}

std::optional<TMatchType> FirstIllegalCount(const TAutoPairSettings& settings) {
  for (const TMatchType type : kMatchTypes) {
    const TCountText count = CountText(type);
    if (!count || !settings.Criteria[type]) continue;
    const auto value = ParseInt32(settings.*count);
    if (!value || *value < 1) return type;
  }
  return std::nullopt;
}

std::string MatchTypeText(TMatchType matchType, const TAutoPairSettings& settings) {
  switch (matchType) {
    case TMatchType::ExactMatch:
      return Tr("Exact");
    case TMatchType::SourceInTarget:
      return Tr("Source name in Target name");
    case TMatchType::TargetInSource:
      return Tr("Target name in Source name");
    case TMatchType::MatchFirst:
      return FillIn(Tr("First %s Characters"), {settings.FirstChars});
    case TMatchType::MatchAny:
      return FillIn(Tr("Any %s Characters"), {settings.AnyChars});
  }
  return std::string();
}

TAutoPairResult RunAutoPair(const std::vector<std::string>& sourceNames,
                            const std::vector<std::string>& targetNames,
                            const std::vector<bool>& targetPaired,
                            const TAutoPairSettings& settings, const TAskAutoPair& ask,
                            const TAutoPairMade& made, TPairingRules& rules) {
  std::vector<bool> paired = targetPaired;
  paired.resize(targetNames.size(), false);
  return Engine(sourceNames, targetNames, paired, settings, ask, made, &rules).Run();
}

TAutoPairResult RunAutoPair(const std::vector<std::string>& sourceNames,
                            const std::vector<std::string>& targetNames,
                            const std::vector<bool>& targetPaired,
                            const TAutoPairSettings& settings, const TAskAutoPair& ask,
                            const TAutoPairMade& made) {
  TPairingRules none;
  return RunAutoPair(sourceNames, targetNames, targetPaired, settings, ask, made, none);
}

std::vector<TAutoPairing> ProposeAutoPairings(const std::vector<std::string>& sourceNames,
                                              const std::vector<std::string>& targetNames,
                                              const std::vector<bool>& targetPaired,
                                              const TAutoPairSettings& settings,
                                              const TPairingRules* rules) {
  // No question function: every question is answered Yes, so the rules stay as they are.
  TPairingRules copy = rules ? *rules : TPairingRules();
  return RunAutoPair(sourceNames, targetNames, targetPaired, settings, TAskAutoPair(), {}, copy)
      .Pairings;
}

}  // namespace zentrano
