#include "platform/translate.h"

namespace zentrano {

namespace {
Translator g_translator;
}

void SetTranslator(const Translator& translator) { g_translator = translator; }

std::string Tr(const char* english) {
  return g_translator.Translate ? g_translator.Translate(english) : english;
}

std::string TrN(const char* singular, const char* plural, unsigned long n) {
  if (g_translator.TranslatePlural) return g_translator.TranslatePlural(singular, plural, n);
  return n == 1 ? singular : plural;
}

}  // namespace zentrano
