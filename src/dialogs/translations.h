#pragma once

// The program's catalogs: wxWidgets' translations in the chosen language, for the windows'
// _() texts, wxWidgets' own texts and, through the core's hook, the core's texts.

#include <string>

namespace zentrano {

// The program's catalog domain: <folder>/<language>/Zentrano.mo.
inline constexpr const char* kCatalogDomain = "Zentrano";

// The folder beside the program that holds the catalogs (ends without a path delimiter).
std::string CatalogFolder(const std::string& exeFolder);

// The language the program speaks on this system with these settings: the settings file's
// [General] Language, else the user's interface language, else English; only languages
// whose catalog is in `catalogFolder`.
std::string ProgramLanguage(const std::string& settingsFileName, const std::string& catalogFolder);

// Speaks `language` from now on ("en" speaks the texts as written). Needs no locale data of
// the system and changes none of the C library's locale, so numbers in files stay as they
// are. A catalog that is missing leaves its texts in English.
void StartTranslations(const std::string& language, const std::string& catalogFolder);
// Back to English; the core's hook is disconnected.
void StopTranslations();

// The language StartTranslations was given last ("en" before and after).
const std::string& CurrentLanguage();

}  // namespace zentrano
