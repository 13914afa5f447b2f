/*
 * Reduces name paths and filter text through the same Key, so that a match is a plain substring
 * search in a stored key.
 */
#include "pairing/tree_filter.h"

#include <memory>

#include "pairing/ustrings.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

std::u16string Key(std::string_view utf8) {
  return text::FoldCase(RemoveSpacesAndDashes(utf8::ToUtf16(utf8)));
}

}  // namespace

TTreeFilter::TTreeFilter(std::span<const std::string> namePaths) {
  FKeys.reserve(namePaths.size());
  for (const std::string& path : namePaths) FKeys.push_back(Key(path));
}

void TTreeFilter::SetText(std::string_view utf8) {
  FPattern = Key(utf8);
}

// `channel` is the position in the constructor's namePaths and must be below their count.
bool TTreeFilter::Matches(std::size_t channel) const {
  return FPattern.empty() || FKeys[channel].find(FPattern) != std::u16string::npos;
}

}  // namespace zentrano
