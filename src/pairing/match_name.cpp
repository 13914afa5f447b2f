/*
 * Turns a channel name into the forms auto pair compares, then runs one match type's test on two
 * such names. MakeMatchName folds a name once; MatchNamesByType compares the folded Keys or, when
 * either name is Exotic and the type looks at pieces, hands the Norms on to the piecewise tests.
 * Both names must be made with the same settings, and ignoreCase must agree with them, since the
 * Key path does not look at it.
 */
#include "pairing/match_name.h"

#include <cstddef>
#include <string_view>

#include "pairing/quality_tags.h"
#include "pairing/ustrings.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::u16string NormaliseName(std::u16string_view name, const TAutoPairSettings& settings) {
  std::u16string norm = settings.IgnoreQualityTags ? RemoveQualityTags(name) : std::u16string(name);
  return settings.IgnoreSpaces ? RemoveSpacesAndDashes(norm) : norm;
}

TMatchName MakeMatchName(const std::string& utf8, const TAutoPairSettings& settings) {
  TMatchName n;
  n.Norm = NormaliseName(utf8::ToUtf16(utf8), settings);
  if (!settings.IgnoreCase) {
    n.Key = n.Norm;
    return n;
  }
  n.Key = text::FoldCase(n.Norm);
  // Key is read at Norm's positions, so folding must keep the number of code units. One changed
  // surrogate settles it.
  for (std::size_t i = 0; i < n.Norm.size() && !n.Exotic; ++i)
    n.Exotic = IsSurrogate(n.Norm[i]) && n.Key[i] != n.Norm[i];
  return n;
}

bool ComparesPieces(TMatchType type) {
  switch (type) {
    case TMatchType::ExactMatch:
      return false;
    case TMatchType::SourceInTarget:
    case TMatchType::TargetInSource:
    case TMatchType::MatchFirst:
    case TMatchType::MatchAny:
      return true;
  }
  return true;
}

bool MatchNamesByType(TMatchType type, const TMatchName& source, const TMatchName& target,
                      std::int32_t n, bool ignoreCase) {
  // On the Key path a count of zero or less becomes 0, and then MatchFirst and MatchAny accept any
  // two names, as an empty piece is found everywhere.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (source.Exotic || target.Exotic) {
    switch (type) {
      case TMatchType::ExactMatch:
        break;  // whole names fold alike
      case TMatchType::SourceInTarget:
        return IsContainedIn(source.Norm, target.Norm, ignoreCase);
      case TMatchType::TargetInSource:
        return IsContainedIn(target.Norm, source.Norm, ignoreCase);
      case TMatchType::MatchFirst:
        return FirstCharsMatch(source.Norm, target.Norm, n, ignoreCase);
      case TMatchType::MatchAny:
        return AnyCharsMatch(source.Norm, target.Norm, n, ignoreCase);
    }
  }
  const std::u16string_view s = source.Key, t = target.Key;
  switch (type) {
    case TMatchType::ExactMatch:
      return s == t;
    case TMatchType::SourceInTarget:
      return t.find(s) != std::u16string_view::npos;
    case TMatchType::TargetInSource:
      return s.find(t) != std::u16string_view::npos;
    case TMatchType::MatchFirst:
      return s.size() >= count && t.size() >= count && s.substr(0, count) == t.substr(0, count);
    case TMatchType::MatchAny: {
      if (s.size() < count || t.size() < count) return false;
      const std::u16string_view shorter = t.size() >= s.size() ? s : t;
      const std::u16string_view longer = t.size() >= s.size() ? t : s;
      // With count 3, a shorter name of 5 units gives pieces at p = 0, 1 and 2.
      for (std::size_t p = 0; p + count <= shorter.size(); ++p)
        if (longer.find(shorter.substr(p, count)) != std::u16string_view::npos) return true;
      return false;
    }
  }
  return false;
}

}  // namespace zentrano
