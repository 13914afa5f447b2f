// The rules file reader on any bytes: no crash, no undefined behaviour; unchanged rules
// write back the very bytes read; rules written after changes read back as the same
// rules, with the lines the program did not understand kept.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/matching_rules.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSameRules(const TMatchingRules& a, const TMatchingRules& b) {
  Check(a.AliasGroups() == b.AliasGroups());
  Check(a.NeverPairs() == b.NeverPairs());
  Check(a.FaultyLines().size() == b.FaultyLines().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMatchingRules rules = TMatchingRules::Parse(bytes);
  Check(rules.Write() == bytes);
  for (const TFaultyRuleLine& f : rules.FaultyLines()) Check(f.Line >= 1);

  // Every group and pair read is written back as it is read.
  for (std::size_t i = 0; i < rules.AliasCount(); ++i) {
    Check(rules.Alias(i).size() >= 2);
    Check(ParseAliasLine(FormatAliasLine(rules.Alias(i))) == rules.Alias(i));
  }
  for (std::size_t i = 0; i < rules.NeverCount(); ++i)
    Check(ParseNeverLine(FormatNeverLine(rules.Never(i))) == rules.Never(i));

  // Changes made of the file's own names: the result reads back as the same rules.
  const std::size_t faulty = rules.FaultyLines().size();
  try {
    if (rules.AliasCount() > 0) {
      std::vector<std::string> names = rules.Alias(0);
      names.push_back(names.front() + " = " + names.back());
      rules.SetAlias(0, names);
      rules.AddAlias(names.back(), "\"x\" -> y");
    }
    if (rules.NeverCount() > 0) {
      const TNeverPair pair = rules.Never(rules.NeverCount() - 1);
      rules.AddNever({pair.Target, pair.Source});
      rules.RemoveNever(0);
    }
    if (rules.AliasCount() > 1) rules.RemoveAlias(1);
  } catch (const Error&) {
    return 0;  // a name the file cannot hold (a line break): refused, nothing changed
  }
  Check(rules.FaultyLines().size() == faulty);
  const TMatchingRules again = TMatchingRules::Parse(rules.Write());
  CheckSameRules(rules, again);
  Check(again.Write() == rules.Write());

  // The rules applied to a small run.
  const std::vector<std::string> names = {"ZDF", "Das Erste", "ARD", ""};
  const std::vector<std::string> paths = {"R\\C\\ZDF", "R\\C\\Das Erste", "R\\C\\ARD", "R\\C\\"};
  TPairingRules applied(again, paths, paths);
  RunAutoPair(names, names, {}, TAutoPairSettings{}, {}, {}, applied);
  return 0;
}
