/*
 * Holds the settings document between StartGlobals and StopGlobals, and carries the window
 * geometry into SizesIni at the start and back at the end. The auto-pair functions work on
 * whatever document they are given and write nothing to disk themselves.
 */
#include "app/settings.h"

#include <utility>

#include "app/form_ini.h"

namespace zentrano {

std::unique_ptr<TMemIniFile> SettingsIni;
bool ReportMemoryLeaksOnShutdown = false;

void StartGlobals(const std::string& settingsFileName) {
  SettingsIni = std::make_unique<TMemIniFile>(settingsFileName);
  CopyIniSections(*SettingsIni, *SizesIni, {std::string(SizesSection)});
  ReportMemoryLeaksOnShutdown =
      SettingsIni->ReadInteger(GlobalsSection, ReportMemoryLeaksOnShutdownKey, 0) != 0;
}

void StopGlobals() {
  // Moving the document into a local empties SettingsIni first and frees the document on every way
  // out, even when UpdateFile throws. A second call finds null and returns.
  const std::unique_ptr<TMemIniFile> settings = std::move(SettingsIni);
  if (!settings) return;
  if (SizesIni) CopyIniSections(*SizesIni, *settings, {std::string(SizesSection)});
  settings->UpdateFile();
}

TAutoPairOptions ReadAutoPairOptions(const TMemIniFile& ini) {
  TAutoPairOptions options;
  options.IgnoreQualityTags = ini.ReadBool(AutoPairSection, IgnoreQualityTagsKey, false);
  options.ReviewInList = ini.ReadBool(AutoPairSection, ReviewInListKey, false);
  return options;
}

void WriteAutoPairOptions(TMemIniFile& ini, const TAutoPairOptions& options) {
  const auto write = [&ini](std::string_view key, bool value) {
    // An existing key is written even when false; otherwise an option once stored as 1 could not
    // be turned off.
    if (value || ini.ValueExists(AutoPairSection, key))
      ini.WriteInteger(AutoPairSection, key, value ? 1 : 0);
  };
  write(IgnoreQualityTagsKey, options.IgnoreQualityTags);
  write(ReviewInListKey, options.ReviewInList);
}

}  // namespace zentrano
