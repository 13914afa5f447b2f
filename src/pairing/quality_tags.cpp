#include "pairing/quality_tags.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zentrano {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'-';
}

bool IsOpening(char16_t c) {
  return c == u'(' || c == u'[' || c == u'{';
}

char16_t Closing(char16_t opening) {
  return opening == u'(' ? u')' : opening == u'[' ? u']' : u'}';
}

bool IsDelimiter(char16_t c) {
  return IsBlank(c) || IsOpening(c) || c == u')' || c == u']' || c == u'}';
}

char16_t UpperAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// The end of the tag that starts at `p`, or 0 when none does. The tags are ASCII, so
// comparing ASCII letters without case is the whole of "case ignored".
std::size_t TagEnd(std::u16string_view name, std::size_t p) {
  if (p > 0 && !IsDelimiter(name[p - 1])) return 0;
  for (const std::u16string_view tag : kQualityTags) {
    if (name.size() - p < tag.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < tag.size() && same; ++i) same = UpperAscii(name[p + i]) == tag[i];
    if (!same) continue;
    std::size_t end = p + tag.size();
    if (end < name.size() && name[end] == u'+') ++end;
    if (end == name.size() || IsDelimiter(name[end])) return end;
  }
  return 0;
}

struct Span {
  std::size_t Begin, End;
};

// The tags standing as whole words, a bracket pair holding only tags (and blanks) taken as
// one span, in name order.
std::vector<Span> FindTags(std::u16string_view name) {
  std::vector<Span> tags;
  for (std::size_t p = 0; p < name.size();) {
    const std::size_t end = TagEnd(name, p);
    if (end == 0) {
      ++p;
      continue;
    }
    tags.push_back({p, end});
    p = end;
  }
  std::vector<Span> spans;
  std::size_t next = 0;  // the first tag not yet taken into spans
  for (std::size_t p = 0; p < name.size(); ++p) {
    if (!IsOpening(name[p])) continue;
    // Inside the brackets: blanks and tags only, at least one tag, then the closing one.
    std::size_t q = p + 1, t = next;
    while (t < tags.size() && tags[t].End <= p) ++t;
    const std::size_t firstInside = t;
    while (q < name.size()) {
      if (IsBlank(name[q])) {
        ++q;
      } else if (t < tags.size() && tags[t].Begin == q) {
        q = tags[t++].End;
      } else {
        break;
      }
    }
    if (q == name.size() || name[q] != Closing(name[p]) || t == firstInside) continue;
    for (; next < firstInside; ++next) spans.push_back(tags[next]);
    spans.push_back({p, q + 1});
    next = t;
    p = q;
  }
  for (; next < tags.size(); ++next) spans.push_back(tags[next]);
  return spans;
}

}  // namespace

std::string QualityTagList() {
  std::string list;
  for (const std::u16string_view tag : kQualityTags) {
    if (!list.empty()) list += ", ";
    for (const char16_t c : tag) list += static_cast<char>(c);
  }
  return list;
}

std::u16string RemoveQualityTags(std::u16string_view name) {
  const std::vector<Span> spans = FindTags(name);
  if (spans.empty()) return std::u16string(name);
  std::vector<bool> removed(name.size(), false);
  bool contentBefore = false;  // something other than blanks is kept before the span
  std::size_t kept = 0;        // names[kept, span) are kept
  for (const Span& span : spans) {
    if (span.Begin < kept) continue;  // already taken by the blanks after a leading tag
    for (std::size_t i = kept; i < span.Begin; ++i) contentBefore |= !IsBlank(name[i]);
    std::size_t begin = span.Begin, end = span.End;
    if (contentBefore) {
      while (begin > kept && IsBlank(name[begin - 1])) --begin;
    } else {
      while (end < name.size() && IsBlank(name[end])) ++end;
    }
    for (std::size_t i = begin; i < end; ++i) removed[i] = true;
    kept = end;
  }
  std::u16string out;
  out.reserve(name.size());
  bool content = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (removed[i]) continue;
    out.push_back(name[i]);
    content |= !IsBlank(name[i]);
  }
  return content ? out : std::u16string(name);
}

}  // namespace zentrano
