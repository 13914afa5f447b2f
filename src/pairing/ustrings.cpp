/*
 * Compares names piece by piece. The containment and prefix tests cut pieces of equal length and
 * leave the comparing to SamePiece, so one rule for letter case serves them; AnyCharsMatch in turn
 * looks for its pieces with IsContainedIn. The decision forms only turn the result into Yes or
 * NoMatch.
 */
#include "pairing/ustrings.h"

#include <cstddef>
#include <utility>

#include "platform/text.h"

namespace zentrano {

namespace {

TPairAnswer Decision(bool holds) {
  return holds ? TPairAnswer::Yes : TPairAnswer::NoMatch;
}

// N <= 0 asks for no code units at all.
std::size_t Count(std::int32_t N) {
  return N > 0 ? static_cast<std::size_t>(N) : 0;
}

}  // namespace

void SplitAtSubstring(std::string& S, std::string_view Sub, std::string& Head) {
  const std::size_t at = Sub.empty() ? std::string::npos : S.find(Sub);
  if (at == std::string::npos) {
    Head = std::move(S);
    // A moved-from string may still hold anything, so it is emptied explicitly.
    S.clear();
    return;
  }
  // Head is copied before S is cut: "a, b, c" with Sub ", " gives Head "a" and leaves "b, c" in S.
  Head.assign(S, 0, at);
  S.erase(0, at + Sub.size());
}

bool SamePiece(std::u16string_view A, std::u16string_view B, bool IgnoreCase) {
  if (A.size() != B.size()) return false;
  // Identical code units need no folding, which spares both folds.
  if (A == B) return true;
  return IgnoreCase && text::FoldCase(A) == text::FoldCase(B);
}

bool IsContainedIn(std::u16string_view Part, std::u16string_view Whole, bool IgnoreCase) {
  if (Whole.size() < Part.size()) return false;
  // An empty Part matches at p = 0, even in an empty Whole.
  for (std::size_t p = 0; p + Part.size() <= Whole.size(); ++p) {
    if (SamePiece(Whole.substr(p, Part.size()), Part, IgnoreCase)) return true;
  }
  return false;
}

bool FirstCharsMatch(std::u16string_view A, std::u16string_view B, std::int32_t N,
                     bool IgnoreCase) {
  const std::size_t n = Count(N);
  if (A.size() < n || B.size() < n) return false;
  return SamePiece(A.substr(0, n), B.substr(0, n), IgnoreCase);
}

bool AnyCharsMatch(std::u16string_view A, std::u16string_view B, std::int32_t N, bool IgnoreCase) {
  const std::size_t n = Count(N);
  if (A.size() < n || B.size() < n) return false;
  const std::u16string_view shorter = B.size() >= A.size() ? A : B;
  const std::u16string_view longer = B.size() >= A.size() ? B : A;
  // With N = 2, "abcd" and "xbcy" match: "ab" is not in the second, "bc" is. A count of 0 tests an
  // empty piece first and so holds for every pair.
  for (std::size_t p = 0; p + n <= shorter.size(); ++p) {
    if (IsContainedIn(shorter.substr(p, n), longer, IgnoreCase)) return true;
  }
  return false;
}

std::u16string RemoveSpacesAndDashes(std::u16string_view S) {
  std::u16string out;
  out.reserve(S.size());
  for (const char16_t c : S)
    if (c != u' ' && c != u'-') out.push_back(c);
  return out;
}

TPairAnswer IsContainedInDecision(std::u16string_view Part, std::u16string_view Whole,
                                  bool IgnoreCase) {
  return Decision(IsContainedIn(Part, Whole, IgnoreCase));
}

TPairAnswer FirstCharsMatchDecision(std::u16string_view A, std::u16string_view B, std::int32_t N,
                                    bool IgnoreCase) {
  return Decision(FirstCharsMatch(A, B, N, IgnoreCase));
}

TPairAnswer AnyCharsMatchDecision(std::u16string_view A, std::u16string_view B, std::int32_t N,
                                  bool IgnoreCase) {
  return Decision(AnyCharsMatch(A, B, N, IgnoreCase));
}

}  // namespace zentrano
