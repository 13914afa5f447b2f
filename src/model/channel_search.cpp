#include "model/channel_search.h"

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

bool TChannelFilter::FieldMatches(const std::string& search, const std::string& field) const {
  // The search text is upper-cased already; only the field needs it.
  if (search.empty()) return true;
  if (!FIgnoreCase) return field.find(search) != std::string::npos;
  return text::UpperCase(field).find(search) != std::string::npos;
}

bool TChannelFilter::Matches(const TDVBVChannel& channel) const {
  return FieldMatches(FName, channel.Name) && FieldMatches(FCategory, channel.Category) &&
         FieldMatches(FRoot, channel.Root);
}

TLocateParts SplitOrphanEntry(std::string_view entry) {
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
