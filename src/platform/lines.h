#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentrano {

// Breaks a text into lines at CR LF, CR or LF. A break at the very end starts no
// further line; an empty text has no lines. The views point into `text`.
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace zentrano
