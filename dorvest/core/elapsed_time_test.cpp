/*
 * Checks elapsed-time arithmetic and formatting, and the completion-marker helpers, against fixed
 * expected texts.
 */
#include "dorvest/core/elapsed_time.h"

#include <gtest/gtest.h>

#include "dorvest/core/completion_marker.h"

namespace dorvest {
namespace {

TEST(ElapsedTime, AcrossMidnightAndModuloADay) {
  const struct {
    const char* start;
    const char* end;
    const char* shown;
  } cases[] = {
      {"10:00:00", "10:00:00", "00:00:00"}, {"08:15:30", "09:20:05", "01:04:35"},
      {"23:59:50", "00:00:20", "00:00:30"}, {"12:00:00", "11:59:59", "23:59:59"},
      {"00:00:00", "23:59:59", "23:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatElapsed(elapsedSeconds(c.start, c.end)), c.shown) << c.start;
  // 90061 seconds is 25 hours, 1 minute and 1 second, and the hours taken modulo 24 leave 01.
  EXPECT_EQ(formatElapsed(25 * 3600 + 61), "01:01:01");
  // Both hour places are non-digits and the minutes and seconds are missing or cut short, so every
  // part counts as 0.
  EXPECT_EQ(secondsOfDay("xx:0"), 0);
}

TEST(CompletionMarker, NineteenBytes) {
  std::string marker = completionMarkerText("15.12.24", "23:59:59");
  // The marker is the 8-byte date, CR LF, the 8-byte time and a 0x1A byte: 8 + 2 + 8 + 1 = 19
  // bytes.
  EXPECT_EQ(marker, std::string("15.12.24\r\n23:59:59\x1A"));
  EXPECT_EQ(marker.size(), 19u);
}

TEST(CompletionMarker, OnlyForAnArgumentThatIsNotBlank) {
  // Text made only of blanks, tabs and line breaks does not ask for a marker; any other character
  // does.
  EXPECT_FALSE(argumentWantsMarker(""));
  EXPECT_FALSE(argumentWantsMarker("   "));
  EXPECT_FALSE(argumentWantsMarker(" \t\r\n"));
  EXPECT_TRUE(argumentWantsMarker("/X"));
  EXPECT_TRUE(argumentWantsMarker("/START852"));
  EXPECT_TRUE(argumentWantsMarker(" a "));
}

}  // namespace
}  // namespace dorvest
