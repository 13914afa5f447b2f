/*
 * Decides whether a channel's root, category and name contain three search texts, and cuts orphan
 * entries into the same three parts. TChannelFilter upper-cases its search texts once, in the
 * constructor, when it ignores case; Matches then brings a channel's fields to the same form and
 * leaves the test to MatchesPrepared. Callers that keep prepared fields can call MatchesPrepared
 * directly.
 */
#include "model/channel_search.h"

#include <cstddef>

#include "platform/text.h"

namespace zentrano {

namespace {

std::string Prepared(std::string_view text, bool ignoreCase) {
  return ignoreCase ? text::UpperCase(text) : std::string(text);
}

}  // namespace

bool TextMatches(std::string_view SearchText, std::string_view FieldText, bool IgnoreCase) {
  if (SearchText.empty()) return true;
  if (!IgnoreCase) return FieldText.find(SearchText) != std::string_view::npos;
  return text::UpperCase(FieldText).find(text::UpperCase(SearchText)) != std::string::npos;
}

TChannelFilter::TChannelFilter(std::string_view root, std::string_view category,
                               std::string_view name, bool ignoreCase)
    : FRoot(Prepared(root, ignoreCase)),
      FCategory(Prepared(category, ignoreCase)),
      FName(Prepared(name, ignoreCase)),
      FIgnoreCase(ignoreCase) {}

bool TChannelFilter::MatchesPrepared(std::string_view root, std::string_view category,
                                     std::string_view name) const {
  const auto holds = [](const std::string& search, std::string_view field) {
    return search.empty() || field.find(search) != std::string_view::npos;
  };
  return holds(FName, name) && holds(FCategory, category) && holds(FRoot, root);
}

bool TChannelFilter::Matches(const TDVBVChannel& channel) const {
  if (!FIgnoreCase) return MatchesPrepared(channel.Root, channel.Category, channel.Name);
  // Upper-cases only the fields a search text asks about.
  const auto upper = [](const std::string& search, const std::string& field) {
    // An empty search text matches without looking at the field, so upper-casing that field would
    // be wasted work.
    return search.empty() ? std::string() : text::UpperCase(field);
  };
  // The temporary strings live until the call returns, so the views into them stay valid.
  return MatchesPrepared(upper(FRoot, channel.Root), upper(FCategory, channel.Category),
                         upper(FName, channel.Name));
}

TLocateParts SplitOrphanEntry(std::string_view entry) {
  // Only the first "=" separates: "7=A=B\C" gives root "A=B", category "C" and an empty name.
  // Without any "=" all three parts are empty.
  const std::size_t eq = entry.find('=');
  std::string_view rest = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
  const auto take = [&rest] {
    const std::size_t cut = rest.find('\\');
    const std::string part(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return part;
  };
  TLocateParts parts;
  parts.Root = take();
  parts.Category = take();
  parts.Name = take();
  return parts;
}

}  // namespace zentrano
