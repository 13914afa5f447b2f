#pragma once

// The settings file beside the executable and its start and stop steps.

#include <memory>
#include <string>
#include <string_view>

#include "app/ini_document.h"

namespace zentrano {

// Keys of the settings file (beside the executable, named by GetIniFileName).
inline constexpr std::string_view GlobalsSection = "Globals";
inline constexpr std::string_view ReportMemoryLeaksOnShutdownKey = "ReportMemoryLeaksOnShutdown";

// The settings document, loaded at start-up and written back at shutdown.
extern std::unique_ptr<TMemIniFile> SettingsIni;
// Whether the program reports what it still holds when it ends (off by default).
extern bool ReportMemoryLeaksOnShutdown;

// Loads SettingsIni from `settingsFileName` (a missing file gives an empty document),
// copies its window geometry into SizesIni (which must exist) and reads the leak-report
// flag: any integer other than 0 turns it on. Throws when the file exists but cannot be
// read; SettingsIni then does not exist.
void StartGlobals(const std::string& settingsFileName);
// Copies the window geometry of SizesIni back into SettingsIni, writes the settings
// file and frees SettingsIni, which is freed also when the write fails (the error
// propagates).
void StopGlobals();

}  // namespace zentrano
