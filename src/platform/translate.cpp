/*
 * Looks up the texts shown to the user through a replaceable pair of function pointers, fills
 * their placeholders and groups the digits of numbers. Both pointers start null, and each lookup
 * falls back to its English arguments while its own pointer is null. The number functions ask Tr
 * for their separator on every call, so a new translator takes effect at once.
 */
#include "platform/translate.h"

namespace zentrano {

namespace {
Translator g_translator;
}  // namespace

void SetTranslator(const Translator& translator) {
  g_translator = translator;
}

std::string Tr(const char* english) {
  return g_translator.Translate ? g_translator.Translate(english) : english;
}

std::string TrN(const char* singular, const char* plural, unsigned long n) {
  if (g_translator.TranslatePlural) return g_translator.TranslatePlural(singular, plural, n);
  return n == 1 ? singular : plural;
}

namespace {

std::string Grouped(long long value, const std::string& separator) {
  // Adding one before negating keeps the smallest long long in range; the unsigned one then
  // restores the magnitude: -5 gives 4, then 5.
  const std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : value + 0ULL);
  std::string text = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three: in "1204" at i = 1, with
    // three to come.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

}  // namespace

std::string NumberText(long long value) {
  // TRANSLATORS: the separator between groups of three digits in numbers shown in texts
  // ("1,204"; German "1.204").
  return Grouped(value, Tr(","));
}

std::string GroupedNumber(std::size_t count) {
  return NumberText(static_cast<long long>(count));
}

std::string PlainNumberText(long long value) {
  // TRANSLATORS: the separator between groups of three digits in the numbers that English
  // writes without one ("1204"; German "1.204"). Leave it as it is for none.
  constexpr const char* kNone = TrNoop("no separator");
  std::string separator = Tr(kNone);
  // Getting the key itself back means that no separator was chosen, so the digits stay ungrouped.
  if (separator == kNone) separator.clear();
  return Grouped(value, separator);
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An LF that already follows a CR gets no second one, so CR LF text passes unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      text += pattern[i++];
      continue;
    }
    std::size_t index = next;
    std::size_t end = i + 1;
    // The numbered form takes a single digit from 1 to 9 and leaves `next` alone: "%2$s %s" takes
    // the second value, then the first.
    if (pattern[end] >= '1' && pattern[end] <= '9' && end + 2 < pattern.size() &&
        pattern[end + 1] == '$' && pattern[end + 2] == 's') {
      index = static_cast<std::size_t>(pattern[end] - '1');
      end += 3;
    } else if (pattern[end] == 's') {
      ++next;
      end += 1;
    } else {
      // Both characters are consumed, so the second percent sign of "%%s" cannot start a
      // placeholder.
      text += pattern.substr(i, end + 1 - i);  // "%%" and other percent signs stay
      i = end + 1;
      continue;
    }
    if (index < values.size())
      text += values.begin()[index];
    else
      text += pattern.substr(i, end - i);
    i = end;
  }
  return text;
}

}  // namespace zentrano
