/*
 * Connects wxWidgets' message catalogs to the core's translation hook and remembers the language
 * in use. StartTranslations installs the catalogs and then the two hook functions, which look a
 * text up and return it as a lasting C string. StopTranslations undoes this in the opposite order.
 */
#include "dialogs/translations.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/language.h"
#include "dialogs/wx_text.h"
#include "platform/translate.h"
#include "platform/ui_languages.h"

namespace zentrano {

namespace {

std::string g_language(SourceLanguage);

// The hook answers C strings: the translations live here until the program ends (each
// distinct text once).
const char* Keep(const wxString& text) {
  // Elements of an unordered_set keep their address when it rehashes, so pointers handed out
  // earlier stay valid as texts are added. The lock covers the shared set alone, not the lookup
  // before it.
  static std::mutex mutex;
  static std::unordered_set<std::string> kept;
  const std::lock_guard lock(mutex);
  return kept.insert(FromWx(text)).first->c_str();
}

const char* Translate(const char* english) {
  if (!*english) return english;  // the empty text names the catalog's header
  const wxString& translated = wxGetTranslation(wxString::FromUTF8(english));
  return Keep(translated);
}

const char* TranslatePlural(const char* singular, const char* plural, unsigned long n) {
  // The count n only picks the plural form; it is not filled into the text here.
  const wxString& translated =
      wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), n);
  return Keep(translated);
}

}  // namespace

std::string CatalogFolder(const std::string& exeFolder) {
  return exeFolder + "locale";
}

std::string ProgramLanguage(const std::string& settingsFileName, const std::string& catalogFolder) {
  return ChooseLanguage(ReadLanguageSetting(settingsFileName), UserInterfaceLanguages(),
                        AvailableLanguages(catalogFolder, kCatalogDomain));
}

void StartTranslations(const std::string& language, const std::string& catalogFolder) {
  // Resetting first means that a request for English, or for no language, can return at once with
  // nothing left over from an earlier call.
  StopTranslations();
  if (language.empty() || language == SourceLanguage) return;
  // Beside the program; wxWidgets' own catalog may also come from the system's.
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ToWx(catalogFolder));
  auto* translations = new wxTranslations;
  // Set takes ownership, so the object is not deleted here. The language must be set before the
  // catalogs are added, since they are loaded for that language.
  wxTranslations::Set(translations);
  translations->SetLanguage(ToWx(language));
  translations->AddStdCatalog();
  translations->AddCatalog(kCatalogDomain);
  g_language = language;
  SetTranslator({Translate, TranslatePlural});
}

void StopTranslations() {
  // The hook goes first, so that the core no longer calls into the translations that Set(nullptr)
  // deletes.
  SetTranslator({});
  wxTranslations::Set(nullptr);
  g_language = SourceLanguage;
}

const std::string& CurrentLanguage() {
  return g_language;
}

}  // namespace zentrano
