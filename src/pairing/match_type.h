#pragma once

// The kinds of match auto pair tries, in the order it tries them. A type's number is the
// one the user sees on its Ask box ("Ask &0" to "Ask &4") and the order of the review's
// type column.
//
// A new type goes into TMatchType and NextMatchType; -Wswitch then names every decision
// still to be made for it (its test, its text, its count, its row in the criteria
// dialog, ...).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zentrano {

enum class TMatchType : std::uint8_t {
  ExactMatch,      // names equal
  SourceInTarget,  // source name contained in target name
  TargetInSource,  // target name contained in source name
  MatchFirst,      // the first N characters equal
  MatchAny,        // an N-character piece of the shorter name in the longer one
};

// The type tried after `type`; nothing after the last.
constexpr std::optional<TMatchType> NextMatchType(TMatchType type) {
  switch (type) {
    case TMatchType::ExactMatch:
      return TMatchType::SourceInTarget;
    case TMatchType::SourceInTarget:
      return TMatchType::TargetInSource;
    case TMatchType::TargetInSource:
      return TMatchType::MatchFirst;
    case TMatchType::MatchFirst:
      return TMatchType::MatchAny;
    case TMatchType::MatchAny:
      return std::nullopt;
  }
  return std::nullopt;
}

namespace match_type_detail {

constexpr std::size_t CountTypes() {
  std::size_t n = 1;
  for (std::optional<TMatchType> t = NextMatchType(TMatchType::ExactMatch); t;
       t = NextMatchType(*t))
    ++n;
  return n;
}

template <std::size_t N>
constexpr std::array<TMatchType, N> ListTypes() {
  std::array<TMatchType, N> types{};
  std::optional<TMatchType> t = TMatchType::ExactMatch;
  for (std::size_t i = 0; i < N; ++i, t = NextMatchType(*t)) types[i] = *t;
  return types;
}

}  // namespace match_type_detail

inline constexpr std::size_t kMatchTypeCount = match_type_detail::CountTypes();
// Every type, in the order a run tries them.
inline constexpr std::array<TMatchType, kMatchTypeCount> kMatchTypes =
    match_type_detail::ListTypes<kMatchTypeCount>();

// Where a type's value stands among the values of its kind (TByMatchType).
constexpr std::size_t MatchTypeIndex(TMatchType type) {
  return static_cast<std::size_t>(type);
}

namespace match_type_detail {

constexpr bool NumberedInOrder() {
  for (std::size_t i = 0; i < kMatchTypes.size(); ++i)
    if (MatchTypeIndex(kMatchTypes[i]) != i) return false;
  return true;
}

}  // namespace match_type_detail

// The numbers the user sees are the order of the run.
static_assert(match_type_detail::NumberedInOrder());

// One value for each match type, e.g. whether it is ticked. Initialised in type order:
// TByMatchType<bool> ask = {false, false, false, true, true}.
template <typename T>
struct TByMatchType {
  std::array<T, kMatchTypeCount> Values{};

  constexpr T& operator[](TMatchType type) { return Values[MatchTypeIndex(type)]; }
  constexpr const T& operator[](TMatchType type) const { return Values[MatchTypeIndex(type)]; }
  friend bool operator==(const TByMatchType&, const TByMatchType&) = default;
};

// The values of `value`(type) for every type.
template <typename F>
constexpr auto ByMatchType(F&& value) {
  TByMatchType<decltype(value(TMatchType::ExactMatch))> by;
  for (const TMatchType type : kMatchTypes) by[type] = value(type);
  return by;
}

}  // namespace zentrano
