#pragma once

// Which language the program speaks: the settings file's choice, else the user's interface
// language, else English.

#include <string>
#include <string_view>
#include <vector>

namespace zentrano {

// The settings file's key for the language: "de", "en", or empty for the system's.
inline constexpr std::string_view GeneralSection = "General";
inline constexpr std::string_view LanguageKey = "Language";

// The language the program's texts are written in, which needs no catalog.
inline constexpr std::string_view SourceLanguage = "en";

// The language to speak. `setting` is the settings file's value; `systemLanguages` the user's
// interface languages, most wanted first, in the forms "de", "de_DE", "de-AT", "de_DE.UTF-8";
// `available` the languages the program has catalogs for (besides English). A setting that
// names an available language (or English) wins; an empty one leaves the choice to the
// system's list, whose first language that the program has (or English) wins. Whatever is
// left over gives English. Letter case does not matter.
std::string ChooseLanguage(std::string_view setting,
                           const std::vector<std::string>& systemLanguages,
                           const std::vector<std::string>& available);

// The settings file's Language value; empty when the file, the key or the value is missing,
// and when the file cannot be read (start-up reports that later, when it loads the file).
std::string ReadLanguageSetting(const std::string& settingsFileName);

// The languages `catalogFolder` holds the program's catalog `<domain>.mo` for, each in its
// own subfolder (`<catalogFolder>/de/Zentrano.mo`), sorted.
std::vector<std::string> AvailableLanguages(const std::string& catalogFolder,
                                            std::string_view domain);

// A file in the chosen language, if the program has one: "Help/Zentrano.html" becomes
// "Help/Zentrano.de.html" when that exists in `folder`; otherwise the English file's name.
// Answers the path in `folder` (which ends with the path delimiter).
std::string LocalizedFile(const std::string& folder, std::string_view fileName,
                          std::string_view language);

}  // namespace zentrano
