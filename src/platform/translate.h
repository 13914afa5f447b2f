#pragma once

#include <string>

namespace zentrano {

// The core's texts go through this hook so that the program can show them in the user's
// language without the core knowing any window library. Start-up connects it to the
// program's catalogs; without that, every text comes back as the English it was given.
//
// Mark a text with Tr("...") (or TrN("one ...", "%s ...", n) for a text with a count) where it
// is shown; mark it with TrNoop("...") where it is only stored and translated later. The
// template's extraction knows these three names.
struct Translator {
  // The translation of `english`; never null.
  const char* (*Translate)(const char* english) = nullptr;
  // The form of `singular`/`plural` for the count `n`; never null.
  const char* (*TranslatePlural)(const char* singular, const char* plural,
                                 unsigned long n) = nullptr;
};

// Connects (or, with an empty Translator, disconnects) the hook.
void SetTranslator(const Translator& translator);

// UTF-8 in, UTF-8 out.
std::string Tr(const char* english);
std::string TrN(const char* singular, const char* plural, unsigned long n);
constexpr const char* TrNoop(const char* english) { return english; }

}  // namespace zentrano
