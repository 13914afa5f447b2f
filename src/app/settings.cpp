#include "app/settings.h"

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
  const std::unique_ptr<TMemIniFile> settings = std::move(SettingsIni);
  if (!settings) return;
  if (SizesIni) CopyIniSections(*SizesIni, *settings, {std::string(SizesSection)});
  settings->UpdateFile();
}

}  // namespace zentrano
