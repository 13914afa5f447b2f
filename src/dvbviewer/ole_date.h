#pragma once

// DVBViewer's automation gives times as OLE Automation dates: days since 1899-12-30 00:00
// as a double, the fraction the time of day (before that day the whole days count down
// while the fraction still counts the time of day forward: -1.25 is 1899-12-29 06:00).
// These convert between such a date and seconds since 1970-01-01 00:00 of the same clock;
// which clock (UTC or the local one) is the caller's matter.

#include <cstdint>
#include <optional>

namespace zentrano {

// The date of `seconds`; exact for every second from year 100 to 9999.
double SecondsToOleDate(std::int64_t seconds);
// The seconds of `date`, rounded to the nearest second; std::nullopt for a date outside
// the years 100 to 9999 (or not a number), as OLE dates are.
std::optional<std::int64_t> OleDateToSeconds(double date);
// A span in days (DVBViewer's durations) as seconds, rounded; std::nullopt beyond the
// span of OLE dates or not a number.
std::optional<std::int64_t> OleSpanToSeconds(double days);

}  // namespace zentrano
