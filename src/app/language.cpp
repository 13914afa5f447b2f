/*
 * Picks the language to speak and the files that go with it. Names are compared only after
 * Normalized has brought both sides to one form, while the answers keep the spelling of the
 * catalog folder, so that they still fit the disk. ChooseLanguage sends the setting or each system
 * language through Match, against a list such as AvailableLanguages gathers.
 */
#include "app/language.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "app/ini_document.h"
#include "platform/exe_path.h"
#include "platform/file_io.h"

namespace zentrano {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of
// multi-byte UTF-8 characters pass through.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// "de_DE.UTF-8@euro" -> "de_de"; "de-AT" -> "de_at"; "C" and "POSIX" -> "".
std::string Normalized(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t");
  name = first == std::string_view::npos ? std::string_view() : name.substr(first);
  // Without a stop character find_first_of gives npos, and substr then keeps the whole name.
  name = name.substr(0, name.find_first_of(".@ \t"));
  std::string normal = Lower(name);
  std::replace(normal.begin(), normal.end(), '-', '_');
  if (normal == "c" || normal == "posix") normal.clear();
  return normal;
}

// The available language for `wanted` ("de_at" finds "de_AT", then "de"); empty when none.
std::string Match(const std::string& wanted, const std::vector<std::string>& available) {
  if (wanted.empty()) return {};
  // For "de_at" this is "de"; without an underscore it equals `wanted`, and the second round
  // merely repeats the first.
  const std::string base = wanted.substr(0, wanted.find('_'));
  for (const std::string& candidate : {wanted, base}) {
    // English has no catalog to be found in the list, so it is tested by itself: "en_us" ends here
    // through its base "en" unless the list holds that variant.
    if (candidate == SourceLanguage) return std::string(SourceLanguage);
    for (const std::string& language : available)
      if (Normalized(language) == candidate) return language;
  }
  return {};
}

// The char8_t string makes the path read the bytes as UTF-8 instead of the platform's narrow
// encoding.
std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

std::string ChooseLanguage(std::string_view setting,
                           const std::vector<std::string>& systemLanguages,
                           const std::vector<std::string>& available) {
  const std::string chosen = Normalized(setting);
  // A setting that matches nothing gives English and never falls through to the system's list. "C"
  // normalizes to empty and so counts as no choice.
  if (!chosen.empty()) {
    const std::string match = Match(chosen, available);
    return match.empty() ? std::string(SourceLanguage) : match;
  }
  for (const std::string& wanted : systemLanguages) {
    const std::string match = Match(Normalized(wanted), available);
    if (!match.empty()) return match;
  }
  return std::string(SourceLanguage);
}

std::string ReadLanguageSetting(const std::string& settingsFileName) {
  try {
    const TMemIniFile settings(settingsFileName);
    return settings.ReadString(GeneralSection, LanguageKey, "");
  } catch (...) {
    return {};
  }
}

std::vector<std::string> AvailableLanguages(const std::string& catalogFolder,
                                            std::string_view domain) {
  std::vector<std::string> languages;
  std::error_code error;
  const std::string catalogName = std::string(domain) + ".mo";
  // The error_code forms keep a missing folder from throwing: the loop ends at once and the list
  // stays empty.
  for (std::filesystem::directory_iterator entry(FsPath(catalogFolder), error), end;
       !error && entry != end; entry.increment(error)) {
    const std::u8string name = entry->path().filename().u8string();
    const std::string language(name.begin(), name.end());
    if (fileio::FileExists(catalogFolder + kPathDelimiter + language + kPathDelimiter +
                           catalogName))
      languages.push_back(language);
  }
  // Directory order is unspecified; sorting makes Match find the same entry first on every run.
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::string LocalizedFile(const std::string& folder, std::string_view fileName,
                          std::string_view language) {
  const std::string english = folder + std::string(fileName);
  if (language.empty() || language == SourceLanguage) return english;
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder name, so the language then goes at the end.
  // "Help/Zentrano.html" splits at 13, before ".html".
  const std::size_t at =
      dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)
          ? fileName.size()
          : dot;
  const std::string localized = folder + std::string(fileName.substr(0, at)) + "." +
                                std::string(language) + std::string(fileName.substr(at));
  return fileio::FileExists(localized) ? localized : english;
}

}  // namespace zentrano
