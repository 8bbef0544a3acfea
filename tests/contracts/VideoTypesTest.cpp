/*
 * Checks the table of video formats and the two conversions between time text and 64-bit counts of
 * microseconds. ALL_VFS is indexed by format ordinal, and the two lists of ordinals below split 0
 * to 25 into used entries and empty ones. StrToPTS and FormatPTS are first tested apart with
 * literal values, then chained to show that they undo each other.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framvex/util/Errors.h"
#include "framvex/video/VideoTypes.h"

extern "C" {
#include <libavformat/avformat.h>
}

using namespace framvex;

TEST(VideoFormats, EveryUsedOrdinalHasExtensionNameAndAKnownMuxer) {
  const int used[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 25};
  for (const int ordinal : used) {
    const TVideoFormatInfo& info = ALL_VFS[ordinal];
    // The entry must sit at the index equal to its own Format, or a lookup by ordinal would return
    // another format's data.
    EXPECT_EQ(info.Format, ordinal);
    EXPECT_EQ(info.Ext[0], '.') << ordinal;
    EXPECT_GT(std::strlen(info.Name), 0u) << ordinal;
    EXPECT_NE(av_guess_format(info.Muxer, nullptr, nullptr), nullptr) << ordinal << " " << info.Muxer;
  }
  EXPECT_STREQ(ALL_VFS[vfAVI].Ext, ".avi");
  EXPECT_STREQ(ALL_VFS[vfAVI].Muxer, "avi");
  EXPECT_STREQ(ALL_VFS[vfMKV].Muxer, "matroska");
  EXPECT_STREQ(ALL_VFS[vfWMV].Ext, ".wmv");
}

TEST(VideoFormats, UnusedOrdinalsAreEmpty) {
  for (const int ordinal : {13, 18, 19, 20, 21, 22, 23, 24}) {
    EXPECT_EQ(ALL_VFS[ordinal].Format, ordinal);
    EXPECT_STREQ(ALL_VFS[ordinal].Ext, "") << ordinal;
    EXPECT_STREQ(ALL_VFS[ordinal].Name, "") << ordinal;
    EXPECT_STREQ(ALL_VFS[ordinal].Muxer, "") << ordinal;
  }
}

TEST(StrToPTS, ReadsFullAndShortForms) {
  struct Case {
    const char* text;
    int64_t units;
  } cases[] = {
      {"00:00:00.000", 0},
      {"00:00:01.000", 1000000},
      {"00:00:05.250", 5250000},
      {"01:02:03.456", (3600 + 120 + 3) * 1000000LL + 456000},
      {"02:03.5", 123500000},          // mm:ss.z
      {"7.25", 7250000},               // ss.zz
      {"12", 12000000},                // whole seconds
      {"90.5", 90500000},              // a leading field may pass 59
      {"75:00", 4500000000LL},         // 75 minutes
      {"100:00:00.000", 360000000000LL},
      {" 00:00:02.000 ", 2000000},     // blanks around
      {"00:00:00.000001", 1},          // microseconds, the resolution of Unit_Nano
  };
  // The 3 does not limit the decimals read: "00:00:00.000001" still gives 1 unit.
  for (const auto& c : cases) EXPECT_EQ(StrToPTS(c.text, 3), c.units) << c.text;
}

TEST(StrToPTS, BadTextRaisesAClearError) {
  // Only the leading field may pass 59, so "00:60:00.000" is refused although "75:00" is accepted.
  // Six decimals are the finest step, which makes the seven in "00:00:01.1234567" an error rather
  // than something to round.
  const char* bad[] = {"", "   ", "abc", "1:2:3:4", "00:60:00.000", "00:00:60.000", "00:00:01.",
                       ".5x", "-00:00:01.000", "00::01.000", "00:00:01.1234567", "1e3", "00:00:01,500",
                       "1234567890:00:00"};
  for (const char* text : bad) {
    try {
      StrToPTS(text, 3);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const EFramvexError& error) {
      // The message has to quote the text exactly as given, blanks included, so "   " appears
      // untrimmed.
      EXPECT_NE(std::string(error.what()).find("Invalid time \"" + std::string(text) + "\""), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("hh:mm:ss.zzz"), std::string::npos) << error.what();
    }
  }
}

TEST(FormatPTS, WritesHoursMinutesSecondsAndDecimals) {
  // Rounding happens on the whole value before it is split into fields. 59999500 units are 59999.5
  // ms, which goes to the even 60000 and so prints as one full minute, not as 60 seconds.
  struct Case {
    int64_t units;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 3, "00:00:00.000"},
      {5250000, 3, "00:00:05.250"},
      {(3600 + 120 + 3) * 1000000LL + 456000, 3, "01:02:03.456"},
      {360000000000LL, 3, "100:00:00.000"},
      {1500, 3, "00:00:00.002"},   // halves to even: 1.5 ms
      {2500, 3, "00:00:00.002"},   // 2.5 ms
      {999999, 3, "00:00:01.000"}, // rounding carries into the seconds
      {59999500, 3, "00:01:00.000"},
      {1234567, 0, "00:00:01"},
      {1234567, 6, "00:00:01.234567"},
      {-1500000, 3, "-00:00:01.500"},
      {-1, 3, "00:00:00.000"},     // no minus on a zero
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPTS(c.units, c.decimals), c.text) << c.units;
}

TEST(FormatPTS, RoundTripsThroughStrToPTS) {
  // Each value is a whole number of milliseconds, since three decimals would lose anything finer.
  // The largest is 23:59:59.999.
  for (const int64_t units : {0LL, 1000LL, 40000LL, 5250000LL, 3723456000LL, 86399999000LL})
    EXPECT_EQ(StrToPTS(FormatPTS(units, 3), 3), units) << units;
}
