#pragma once

// Quality tags: words in channel names that tell the picture, not the channel ("Das Erste
// HD", "RTL UHD"). Auto pair can compare names without them.

#include <array>
#include <string>
#include <string_view>

namespace zentrano {

// The tags, as the criteria dialog and the Help page name them.
inline constexpr std::array<std::u16string_view, 6> kQualityTags = {u"HD",  u"SD", u"UHD",
                                                                    u"FHD", u"4K", u"HEVC"};

// The tags of kQualityTags joined by ", ": "HD, SD, UHD, FHD, 4K, HEVC".
std::string QualityTagList();

// `name` without the quality tags that stand in it as whole words: a tag in any case,
// optionally followed by "+", with a space, a dash, a bracket or the name's end on each
// side. A removed tag takes the spaces and dashes before it along (those after it when it
// opens the name), and a pair of brackets around nothing but tags goes with them:
// "Das Erste HD" -> "Das Erste", "RTL HD+" -> "RTL", "ProSieben (HD)" -> "ProSieben",
// "UHD-Kanal" -> "Kanal". A name made of nothing but tags stays as it is.
std::u16string RemoveQualityTags(std::u16string_view name);

}  // namespace zentrano
