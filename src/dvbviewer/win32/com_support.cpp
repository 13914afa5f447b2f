/*
 * Wraps the Windows calls the COM client builds on: strings, the thread's apartment, error texts
 * and time conversion. Failures pass through Check, which turns an HRESULT into an exception with
 * the system's own words. The two date functions go through SYSTEMTIME to apply the machine's time
 * zone, and fall back to the unshifted time when Windows cannot convert it.
 */
#include "dvbviewer/win32/com_support.h"

#include <objbase.h>

#include <cstdio>

#include "dvbviewer/ole_date.h"
#include "platform/error.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::com {

TBstr::TBstr(std::u16string_view text)
    : FB(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()))) {
  if (!FB) throw std::bad_alloc();
}

TComApartment::TComApartment() {
  const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: already in this apartment; RPC_E_CHANGED_MODE: in another one. Both work.
  FEntered = SUCCEEDED(hr);
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) Check(hr, Tr("Joining a COM apartment"));
}

TComApartment::~TComApartment() {
  if (FEntered) ::CoUninitialize();
}

// The length comes from the BSTR itself, so embedded NULs do not cut the text short.
std::string FromBstr(BSTR text) {
  if (!text) return {};
  return utf8::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text), ::SysStringLen(text)));
}

std::string DescribeHResult(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  std::string text = std::string("HRESULT ") + code;
  // With ALLOCATE_BUFFER the system stores its own buffer's address here, hence the cast below and
  // the LocalFree.
  wchar_t* message = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (n > 0 && message) {
    std::u16string_view words(reinterpret_cast<const char16_t*>(message), n);
    // System messages usually end with a full stop and a line break, which would stand before the
    // closing bracket.
    while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' ||
                              words.back() == u' ' || words.back() == u'.'))
      words.remove_suffix(1);
    if (!words.empty()) text += " (" + utf8::FromUtf16(words) + ")";
  }
  if (message) ::LocalFree(message);
  return text;
}

// Success codes other than S_OK, such as S_FALSE, pass without an exception.
void Check(HRESULT hr, const std::string& what) {
  if (FAILED(hr)) throw Error(what + ": " + DescribeHResult(hr));
}

namespace {

// FILETIME counts 100 ns from 1601-01-01; 1970 is so many seconds later.
constexpr std::int64_t kFileTimeEpoch = 11644473600;
constexpr std::int64_t kTicks = 10000000;
// SYSTEMTIME ends with the year 30827; a guide's times stay far from both ends.
constexpr std::int64_t kLastSeconds = 910692730085;

bool ToSystemTime(std::int64_t seconds, SYSTEMTIME& time) {
  // Below the lower bound the sum would be negative and wrap as unsigned. At the upper one it is
  // 922337203685 seconds, whose ticks still fit below 2^63.
  if (seconds < -kFileTimeEpoch || seconds > kLastSeconds) return false;
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kFileTimeEpoch) * kTicks;
  const FILETIME file = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return ::FileTimeToSystemTime(&file, &time) != FALSE;
}

bool FromSystemTime(const SYSTEMTIME& time, std::int64_t& seconds) {
  FILETIME file;
  if (!::SystemTimeToFileTime(&time, &file)) return false;
  const std::uint64_t ticks = (std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
  seconds = static_cast<std::int64_t>(ticks / kTicks) - kFileTimeEpoch;
  return true;
}

}  // namespace

DATE LocalDateOf(std::int64_t utcSeconds) {
  SYSTEMTIME utc, local;
  // Holds the local clock reading as if it were UTC seconds: moment 0 in a zone one hour ahead
  // becomes 3600, shown as 01:00.
  std::int64_t wall = utcSeconds;
  if (ToSystemTime(utcSeconds, utc) && ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    FromSystemTime(local, wall);
  return SecondsToOleDate(wall);
}

// The reverse of LocalDateOf, except in the hour that a clock change repeats: two moments share
// one local DATE there, and a single one comes back.
std::optional<std::int64_t> UtcSecondsOf(DATE localDate) {
  const std::optional<std::int64_t> wall = OleDateToSeconds(localDate);
  if (!wall) return std::nullopt;
  SYSTEMTIME local, utc;
  std::int64_t seconds = *wall;
  if (ToSystemTime(*wall, local) && ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc))
    FromSystemTime(utc, seconds);
  return seconds;
}

}  // namespace zentrano::com
