// OLE Automation dates, as DVBViewer's guide gives its times, and seconds.

#include "dvbviewer/ole_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zentrano {
namespace {

TEST(OleDate, ConvertsBothWaysIncludingDaysBefore1899) {
  const struct {
    const char* when;
    std::int64_t seconds;
    double date;
  } cases[] = {
      {"1970-01-01 00:00", 0, 25569.0},
      {"2027-01-04 20:15", 1799093700, 46391.84375},
      {"1899-12-30 00:00", -2209161600, 0.0},
      // Before 1899-12-30 the fraction still counts the time of day forward.
      {"1899-12-29 06:00", -2209226400, -1.25},
      {"1800-01-01 12:00", -5364619200, -36522.5},
      {"100-01-01 00:00", -59011459200, -657434.0},
      {"9999-12-31 23:59:59", 253402300799, 2958465.0 + 86399.0 / 86400},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SecondsToOleDate(c.seconds), c.date) << c.when;
    EXPECT_EQ(OleDateToSeconds(c.date), c.seconds) << c.when;
  }
  // The seconds of a date are rounded, also on either side of midnight and of 1899-12-30.
  EXPECT_EQ(OleDateToSeconds(46391.84375 + 0.4 / 86400), 1799093700);
  EXPECT_EQ(OleDateToSeconds(46391.0 - 0.4 / 86400), 1799020800);
  EXPECT_EQ(OleDateToSeconds(-1.0 - 86399.6 / 86400), -2209161600);
  // Every second of a day there and back.
  for (std::int64_t s = 1799020800 - 3; s < 1799020800 + 86400 + 3; ++s)
    ASSERT_EQ(OleDateToSeconds(SecondsToOleDate(s)), s);
  for (std::int64_t s = -2209161600 - 86400 - 3; s < -2209161600 + 3; ++s)
    ASSERT_EQ(OleDateToSeconds(SecondsToOleDate(s)), s);

  // What no OLE date is.
  for (const double date :
       {std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -657435.0, 1e300, -1e300})
    EXPECT_EQ(OleDateToSeconds(date), std::nullopt) << date;
}

TEST(OleDate, SpansAreFractionsOfADay) {
  EXPECT_EQ(OleSpanToSeconds(1.5 / 24), 5400);
  EXPECT_EQ(OleSpanToSeconds(0.0), 0);
  EXPECT_EQ(OleSpanToSeconds(-1.0), -86400);
  EXPECT_EQ(OleSpanToSeconds(90.0 / 1440 + 0.3 / 86400), 5400);
  EXPECT_EQ(OleSpanToSeconds(std::nan("")), std::nullopt);
  EXPECT_EQ(OleSpanToSeconds(1e300), std::nullopt);
}

}  // namespace
}  // namespace zentrano
