#pragma once

// Name matching for auto pair. Every length, position and count is in UTF-16 code units.
//
// Two pieces of equal length are equal when they hold the same code units or, with
// IgnoreCase, when their case folds (text::FoldCase) are equal.

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrano {

// What a proposed pairing comes to: no match, or the answer that decides it. Never is a
// No that the user wants kept: the pair is not proposed again.
enum class TPairAnswer : std::uint8_t { NoMatch = 0, Yes, No, Stop, Never };

// Looks for the first `Sub` in `S`. Found: `Head` gets the text before it and `S` the
// text after it. Not found (an empty `Sub` is never found): `Head` gets all of `S`,
// and `S` becomes empty.
void SplitAtSubstring(std::string& S, std::string_view Sub, std::string& Head);

// Equality of two pieces of equal length by the rule above.
bool SamePiece(std::u16string_view A, std::u16string_view B, bool IgnoreCase);

// Some piece of Whole equals Part. An empty Part is in every Whole.
bool IsContainedIn(std::u16string_view Part, std::u16string_view Whole, bool IgnoreCase);

// Both have at least N code units and their first N are equal.
bool FirstCharsMatch(std::u16string_view A, std::u16string_view B, std::int32_t N, bool IgnoreCase);

// Both have at least N code units and some N-unit piece of the shorter one is in the
// longer one (pieces are cut from A when B is at least as long).
bool AnyCharsMatch(std::u16string_view A, std::u16string_view B, std::int32_t N, bool IgnoreCase);

// S without U+0020 and U+002D; tabs, no-break spaces and other dashes stay.
std::u16string RemoveSpacesAndDashes(std::u16string_view S);

// The decision forms: Yes when the test holds, NoMatch otherwise.
TPairAnswer IsContainedInDecision(std::u16string_view Part, std::u16string_view Whole,
                                  bool IgnoreCase);
TPairAnswer FirstCharsMatchDecision(std::u16string_view A, std::u16string_view B, std::int32_t N,
                                    bool IgnoreCase);
TPairAnswer AnyCharsMatchDecision(std::u16string_view A, std::u16string_view B, std::int32_t N,
                                  bool IgnoreCase);

}  // namespace zentrano
