#include "dvbviewer/ole_date.h"

#include <cmath>

namespace zentrano {

namespace {

constexpr std::int64_t kDay = 86400;
// 1970-01-01 counted from 1899-12-30.
constexpr std::int64_t kEpochDays = 25569;
// OLE dates run from 100-01-01 to 9999-12-31.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958466.0;  // the end of 9999-12-31

}  // namespace

double SecondsToOleDate(std::int64_t seconds) {
  // Whole days and the second of the day, counted from 1899-12-30 (floor division).
  const std::int64_t total = seconds + kEpochDays * kDay;
  std::int64_t days = total / kDay;
  std::int64_t second = total % kDay;
  if (second < 0) {
    second += kDay;
    --days;
  }
  const double fraction = static_cast<double>(second) / kDay;
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<std::int64_t> OleDateToSeconds(double date) {
  if (!(date > kFirstDate - 1.0 && date < kLastDate)) return std::nullopt;
  const double days = std::trunc(date);
  const std::int64_t second = std::llround(std::fabs(date - days) * kDay);
  return (static_cast<std::int64_t>(days) - kEpochDays) * kDay + second;
}

std::optional<std::int64_t> OleSpanToSeconds(double days) {
  if (!(std::fabs(days) < kLastDate - kFirstDate)) return std::nullopt;
  return std::llround(days * kDay);
}

}  // namespace zentrano
