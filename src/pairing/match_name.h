#pragma once

// A channel name prepared once for many auto-pair tests: normalised, and case-folded
// when case is ignored, so that most tests compare code units instead of folding pieces.

#include <cstdint>
#include <string>

#include "pairing/auto_pair.h"
#include "pairing/match_type.h"

namespace zentrano {

struct TMatchName {
  std::u16string Norm;  // NormaliseName of the name
  std::u16string Key;   // Norm, case-folded when case is ignored
  // Holds a supplementary character whose case changes. Folding a piece that cuts such
  // a character in half differs from cutting the folded name, so tests on pieces of these
  // names go piece by piece, as UStrings does.
  bool Exotic = false;
};

TMatchName MakeMatchName(const std::string& utf8, const TAutoPairSettings& settings);

// Whether the test of `type` looks at pieces of the names, not only at whole names: on
// exotic names it then goes piece by piece.
bool ComparesPieces(TMatchType type);

// The test of match type `type` on (source, target) with count `n` for the types with a
// count: the answer of the UStrings tests on the normalised names.
bool MatchNamesByType(TMatchType type, const TMatchName& source, const TMatchName& target,
                      std::int32_t n, bool ignoreCase);

}  // namespace zentrano
