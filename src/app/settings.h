#pragma once

#include <string_view>

namespace zentrano {

// Keys of the settings file (beside the executable, named by GetIniFileName).
inline constexpr std::string_view GlobalsSection = "Globals";
inline constexpr std::string_view ReportMemoryLeaksOnShutdownKey = "ReportMemoryLeaksOnShutdown";

}  // namespace zentrano
