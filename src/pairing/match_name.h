#pragma once

// A channel name prepared once for many auto-pair tests: normalised, and case-folded
// when case is ignored, so that most tests compare code units instead of folding pieces.

#include <cstdint>
#include <string>

#include "pairing/auto_pair.h"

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

// The test of match type `type` (0 to 4) on (source, target) with count `n` for types 3
// and 4: the answer of the UStrings tests on the normalised names.
bool MatchNamesByType(int type, const TMatchName& source, const TMatchName& target, std::int32_t n,
                      bool ignoreCase);

}  // namespace zentrano
