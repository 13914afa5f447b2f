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

// The auto-pair options the criteria dialog remembers from one run to the next.
inline constexpr std::string_view AutoPairSection = "AutoPair";
inline constexpr std::string_view IgnoreQualityTagsKey = "IgnoreQualityTags";
inline constexpr std::string_view ReviewInListKey = "ReviewInList";

struct TAutoPairOptions {
  bool IgnoreQualityTags = false;
  bool ReviewInList = false;
  friend bool operator==(const TAutoPairOptions&, const TAutoPairOptions&) = default;
};

// The options kept in `ini`; missing keys give the defaults (both off).
TAutoPairOptions ReadAutoPairOptions(const TMemIniFile& ini);
// Keeps the options in `ini` as 0 or 1. A key still missing is written only when its
// option differs from the default, so a settings file gains nothing until one is ticked.
void WriteAutoPairOptions(TMemIniFile& ini, const TAutoPairOptions& options);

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
