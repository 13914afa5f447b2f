#pragma once

// What the channel search finds: channels whose root, category and name contain the
// three search texts.

#include <string>
#include <string_view>

#include "model/channel.h"

namespace zentrano {

// True when SearchText occurs in FieldText; an empty SearchText matches every field.
// With IgnoreCase both are upper-cased by the user's locale first; without it they are
// compared unit by unit.
bool TextMatches(std::string_view SearchText, std::string_view FieldText, bool IgnoreCase);

// The three search texts, prepared once for testing many channels.
class TChannelFilter {
 public:
  TChannelFilter(std::string_view root, std::string_view category, std::string_view name,
                 bool ignoreCase);

  // TextMatches holds for root, category and name, all three.
  bool Matches(const TDVBVChannel& channel) const;
  // The same for texts that are in the filter's form already: upper-cased when it
  // ignores case, as they are otherwise.
  bool MatchesPrepared(std::string_view root, std::string_view category,
                       std::string_view name) const;
  bool IgnoreCase() const { return FIgnoreCase; }

 private:
  std::string FRoot;
  std::string FCategory;
  std::string FName;
  bool FIgnoreCase;
};

// What an orphan entry of the channel-definition file names: its text after the first
// "=" cut at "\" into root, category and name, the name taking what is left after the
// category (and cut at a further "\" of its own). Missing parts are empty.
struct TLocateParts {
  std::string Root;
  std::string Category;
  std::string Name;
};
TLocateParts SplitOrphanEntry(std::string_view entry);

}  // namespace zentrano
