// One record per receiver epoch, whatever order a receiver sends its sentences in, and the
// dates and times the records get.

#include "nmea_test_util.h"

#include "common/temp_folder.h"
#include "gps/epoch_dater.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/time_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using nmea_test::BuildTrack;
using nmea_test::Sentence;

// Collects the time text of each record in track order so a whole case compares at once. A record
// without a time gives an empty string, which the no-time cases expect.
std::vector<std::string> TimeTexts(const GPSDataArray& track)
{
  std::vector<std::string> texts;
  for (int i = 0; i < track.Count(); ++i)
    texts.push_back(TimeText(track.Record(i)->Time));
  return texts;
}

// "dd-mm-yyyy " of the day of loading (its UTC date), plus days.
std::string TodayText(int days = 0)
{
  using namespace std::chrono;
  const NMEADate today = Today();
  // Adding the days on sys_days and converting back lets the month and year roll over, so 31-12
  // plus one day becomes 01-01 of the next year. The trailing space in the format makes the result
  // a prefix for "hh:mm:ss".
  const year_month_day date{sys_days{year{today.Year} / static_cast<unsigned>(today.Month) /
                                     static_cast<unsigned>(today.Day)} +
                            std::chrono::days{days}};
  char text[32];
  snprintf(text, sizeof text, "%02u-%02u-%04d ", static_cast<unsigned>(date.day()),
           static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

class EpochTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Every expected text is written in UTC, so the zone is fixed before each test to keep the
    // results the same on any machine.
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
  }

  GPSDataArray track;
};

// One receiver's sentence order. The bodies go to BuildTrack in that order, and times holds the
// expected time text of each resulting record, so its length is also the expected number of
// records.
struct GroupingCase {
  const char* name;
  std::vector<std::string> bodies;
  std::vector<std::string> times; // one per record
};

TEST_F(EpochTest, OneRecordPerEpochInEveryReceiverOrder)
{
  const std::string today = TodayText();
  // In the first case every sentence up to GLL belongs to 223745 and together they make one
  // record, and the RMC at 223746 opens the next. In the second case a lone RMC at 095255.810
  // forms its own record. The ZDA at 132819 joins the .70 epoch instead of opening a new one. The
  // GGA-only times 235958 and 235959 are dated back from the later ZDA of 01-03-2024 to 29-02, a
  // leap day.
  const GroupingCase cases[] = {
      {"RMC first, GLL last",
       {"GNRMC,223745.00,A,3806.62964,N,12237.61382,W,0.0,,110720,,,D", "GNVTG,,T,,M,0.0,N,0.0,K,D",
        "GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,",
        "GNGSA,A,3,29,20,,,,,,,,,,,0.99,0.54,0.83,1", "GNGSA,A,3,70,,,,,,,,,,,,0.99,0.54,0.83,2",
        "GPGSV,1,1,02,29,40,100,30,20,50,200,41", "GNGLL,3806.62964,N,12237.61382,W,223745.00,A,D",
        "GNRMC,223746.00,A,3806.62964,N,12237.61382,W,0.0,,110720,,,D",
        "GNGGA,223746.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,"},
       {"11-07-2020 22:37:45", "11-07-2020 22:37:46"}},
      {"GGA first, log starting within an epoch",
       {"GPRMC,095255.810,V,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A",
        "GPGGA,095257.809,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,42.2,M,,",
        "GPGSA,A,3,01,02,03,04,,,,,,,,,1.5,1.0,1.1", "GPGSV,1,1,01,01,40,100,30",
        "GPRMC,095257.809,A,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A",
        "GPGGA,095258.809,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,42.2,M,,",
        "GPRMC,095258.809,A,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A"},
       {"08-04-2007 09:52:55.81", "08-04-2007 09:52:57.809", "08-04-2007 09:52:58.809"}},
      {"GSA per system without system ids, GSV of four talkers",
       {"GNGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GNGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2", "GNGSA,A,3,70,72,,,,,,,,,,,1.5,0.9,1.2",
        "GPGSV,1,1,02,05,40,100,30,07,50,200,41", "GLGSV,1,1,02,70,20,300,35,72,25,310,33",
        "GAGSV,1,1,01,05,60,010,38", "GBGSV,1,1,01,05,10,090,22",
        "GNRMC,120000,A,4807.038,N,01131.000,E,0.0,,010124,,,A",
        "GNGGA,120001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GNGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2", "GPGSV,1,1,02,05,40,100,30,07,50,200,41"},
       {"01-01-2024 12:00:00", "01-01-2024 12:00:01"}},
      {"ten epochs a second",
       {"GNGGA,132819.60,4134.49795,N,09345.03431,W,4,12,0.6,300.0,M,,M,,",
        "GNRMC,132819.60,A,4134.49795,N,09345.03431,W,0.1,,180320,,,D",
        "GNGGA,132819.70,4134.49795,N,09345.03431,W,4,12,0.6,300.0,M,,M,,",
        "GNRMC,132819.70,A,4134.49795,N,09345.03431,W,0.1,,180320,,,D",
        "GNZDA,132819,18,03,2020,00,00", // whole second: the same epoch as .70
        "GNGGA,132819.80,4134.49795,N,09345.03431,W,5,12,0.6,300.0,M,,M,,"},
       {"18-03-2020 13:28:19.6", "18-03-2020 13:28:19.7", "18-03-2020 13:28:19.8"}},
      {"no times at all: one record per cycle",
       {"GPGGA,,,,,,0,,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,", "GPGSV,1,1,00",
        "GPRMC,,V,,,,,,,,,,N", "GPGGA,,,,,,0,,,,M,,M,,", "GPGSA,A,1,,,,,,,,,,,,,,,",
        "GPGSV,1,1,00", "GPRMC,,V,,,,,,,,,,N"},
       {"", ""}},
      {"a search phase before the first fix",
       {"GPGGA,,,,,,0,,,,M,,M,,", "GPRMC,,V,,,,,,,,,,N", "GPGGA,,,,,,0,,,,M,,M,,",
        "GPRMC,,V,,,,,,,,,,N", "GPGGA,105153.408,5050.4122,N,00420.8265,E,1,04,2.25,109.0,M,,M,,",
        "GPRMC,105153.408,A,5050.4122,N,00420.8265,E,0.13,303.60,120319,,,A"},
       {"", "", "12-03-2019 10:51:53.408"}},
      {"GGA only, dated by a later ZDA, across midnight",
       {"GPGGA,235958,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GPZDA,000000,01,03,2024,00,00",
        "GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"},
       {"29-02-2024 23:59:58", "29-02-2024 23:59:59", "01-03-2024 00:00:00",
        "01-03-2024 00:00:01"}},
      {"a date, then GGA only across midnight",
       {"GPRMC,235959,A,4807.038,N,01131.000,E,0.0,,311224,,,A",
        "GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GPGGA,000001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"},
       {"31-12-2024 23:59:59", "01-01-2025 00:00:00", "01-01-2025 00:00:01"}},
      {"no date anywhere: the day of loading, advancing at midnight",
       {"GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
        "GPGGA,000000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"},
       {today + "23:59:59", TodayText(1) + "00:00:00"}},
  };
  // The track is cleared after each case so the next one starts empty, and SCOPED_TRACE names the
  // case that fails.
  for (const GroupingCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuildTrack(track, c.bodies);
    EXPECT_EQ(TimeTexts(track), c.times);
    track.Clear();
  }
}

TEST_F(EpochTest, TheEpochsSatellitesAndUsedSystemsStayWithTheirRecord)
{
  // Two GSA sentences with system ids 1 and 3 both list 05, so PRN 5 counts as used for GPS and
  // for Galileo while GPS 7 stays unused. The GGA times 120001 and 120002 open records 1 and 2,
  // and only the last epoch has a GSV, for PRN 9.
  BuildTrack(track, {"GNGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
                     "GNGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2,1", "GNGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2,3",
                     "GPGSV,1,1,02,05,40,100,30,07,50,200,41", "GAGSV,1,1,01,05,60,010,38",
                     "GNGGA,120001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
                     "GNGGA,120002,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
                     "GPGSV,1,1,01,09,40,100,30"});
  ASSERT_EQ(track.Count(), 3);
  const auto first = track.Satellites(0);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(first[0].Used);  // GPS 5
  EXPECT_FALSE(first[1].Used); // GPS 7
  EXPECT_TRUE(first[2].Used);  // Galileo 5
  // An epoch without GSV keeps the satellites of the one before; a new GSV replaces them and
  // the used list of the last GSA still applies.
  EXPECT_EQ(track.Satellites(1), first);
  ASSERT_EQ(track.Satellites(2).size(), 1u);
  EXPECT_EQ(track.Satellites(2)[0].PRN, 9);
  EXPECT_FALSE(track.Satellites(2)[0].Used);
  // Record 2 still carries the GSA flag although no GSA arrived in its own epoch.
  EXPECT_EQ(track.Record(2)->Flags & GPS_GSA, GPS_GSA);
}

// Like GroupingCase, plus refused: how many sentences BuildTrackRefusing is expected to report as
// refused.
struct RefusedCase {
  const char* name;
  std::vector<std::string> bodies;
  std::vector<std::string> times; // one per record
  size_t refused;
};

// A sentence refused whole (a GSV cycle of more than nine messages) adds nothing to an epoch:
// it neither ends the epoch nor makes a record of its own.
TEST_F(EpochTest, RefusedSentencesMakeNoRecordOfTheirOwn)
{
  const std::string rmc0 = "GPRMC,120000,A,4807.038,N,01131.000,E,0.0,,010124,,,A";
  const std::string gga0 = "GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,";
  const std::string rmc1 = "GPRMC,120001,A,4807.038,N,01131.000,E,0.0,,010124,,,A";
  const std::string gga1 = "GPGGA,120001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,";
  const std::string rmc2 = "GPRMC,120002,A,4807.038,N,01131.000,E,0.0,,010124,,,A";
  const std::string first = "GPGSV,10,1,40,01,40,100,30";
  const std::string tenth = "GPGSV,10,10,40,37,40,100,30";
  // A ten-message GSV cycle is refused, so two cycles of first and tenth give 4 and five lone
  // firsts give 5. A case of nothing but refused sentences yields no record at all. The GGA whose
  // latitude is 9999.999 is refused, but the RMC at the same time still makes the 12:00:00 record.
  const RefusedCase cases[] = {
      {"ten-message cycles",
       {rmc0, gga0, first, tenth, rmc1, gga1, first, tenth, rmc2},
       {"01-01-2024 12:00:00", "01-01-2024 12:00:01", "01-01-2024 12:00:02"},
       4},
      {"a refused cycle repeated in an epoch",
       {rmc0, gga0, first, first, first, rmc1, gga1, first, first},
       {"01-01-2024 12:00:00", "01-01-2024 12:00:01"},
       5},
      {"a refused cycle after a good one of the same talker",
       {rmc0, "GPGSV,1,1,01,05,40,100,30", first,
        "GPGLL,4807.038,N,01131.000,E,120000,A,A", rmc1},
       {"01-01-2024 12:00:00", "01-01-2024 12:00:01"},
       1},
      {"nothing but refused sentences", {first, first, tenth}, {}, 3},
      {"one bad sentence among good ones",
       {rmc0, "GPGGA,120000,9999.999,N,01131.000,E,1,08,0.9,545.4,M,,M,,", rmc1},
       {"01-01-2024 12:00:00", "01-01-2024 12:00:01"},
       1},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the number of refused sentences and the records built from the rest are checked for
    // each case.
    EXPECT_EQ(nmea_test::BuildTrackRefusing(track, c.bodies).size(), c.refused);
    EXPECT_EQ(TimeTexts(track), c.times);
    track.Clear();
  }
}

// A date that cannot be is refused; its record is dated from its neighbours as a record before
// the log's first date is, never on the day of loading.
TEST_F(EpochTest, AnImpossibleDateIsTakenFromTheNeighbours)
{
  // These build RMC and GGA bodies that differ only in time and, for RMC, the ddmmyy date.
  const auto rmc = [](const std::string& time, const std::string& date) {
    return "GPRMC," + time + ",A,4807.038,N,01131.000,E,0.0,," + date + ",,,A";
  };
  const auto gga = [](const std::string& time) {
    return "GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,";
  };
  // The date 290223 is refused, so the record at 000000 after 28-02-2023 23:59:59 crosses midnight
  // into 01-03-2023. In the third case both 320124 and 000000 are refused, so the first two
  // records take 15-03-2024 from the third. In the ZDA case day 30-02 and month 13 are refused.
  // 02-03-2024 at 000001 then dates 000000 to the same day and 235959 to the day before.
  const RefusedCase cases[] = {
      {"29 Feb 2023 after 28 Feb: the day goes on across midnight",
       {rmc("235959", "280223"), rmc("000000", "290223"), rmc("000001", "010323")},
       {"28-02-2023 23:59:59", "01-03-2023 00:00:00", "01-03-2023 00:00:01"},
       1},
      {"30 Feb between two good dates",
       {rmc("120000", "280224"), rmc("120001", "300224"), rmc("120002", "280224")},
       {"28-02-2024 12:00:00", "28-02-2024 12:00:01", "28-02-2024 12:00:02"},
       1},
      {"the first date impossible",
       {rmc("120000", "320124"), rmc("120001", "000000"), rmc("120002", "150324")},
       {"15-03-2024 12:00:00", "15-03-2024 12:00:01", "15-03-2024 12:00:02"},
       2},
      {"ZDA: the first date impossible, then a good one",
       {gga("235959"), "GPZDA,235959,30,02,2024,00,00", gga("000000"),
        "GPZDA,000000,01,13,2024,00,00", gga("000001"), "GPZDA,000001,02,03,2024,00,00"},
       {"01-03-2024 23:59:59", "02-03-2024 00:00:00", "02-03-2024 00:00:01"},
       2},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nmea_test::BuildTrackRefusing(track, c.bodies).size(), c.refused);
    EXPECT_EQ(TimeTexts(track), c.times);
    track.Clear();
  }
}

// The same log in every encoding and with every kind of line end loads alike.
TEST_F(EpochTest, EncodingsAndLineEndsReadAlike)
{
  const std::string log =
      Sentence("GPRMC,095257.809,A,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A") + "\n" +
      Sentence("GPGGA,095257.809,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,42.2,M,,") + "\n" +
      Sentence("GPRMC,095258.809,A,2712.6404,S,15303.1201,E,0.00,0.00,080407,,,A") + "\n" +
      Sentence("GPGGA,095258.809,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,42.2,M,,") + "\n";
  // Swaps each LF for the given line end, giving the CR-only and CR LF variants of the same log.
  auto replaced = [&log](const std::string& end) {
    std::string text;
    for (char c : log)
      text += c == '\n' ? end : std::string(1, c);
    return text;
  };
  // Writes a byte order mark, then pairs each byte with a zero byte, low byte first for little
  // endian. This gives correct UTF-16 only for ASCII text, which the log is.
  auto utf16 = [](const std::string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text)
      bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
  };
  // The UTF-16 files mix line ends as well: the little-endian one uses CR LF and the big-endian
  // one LF.
  const std::pair<const char*, std::string> files[] = {
      {"LF", log},
      {"CR", replaced("\r")},
      {"CR LF", replaced("\r\n")},
      {"UTF-8 mark", "\xEF\xBB\xBF" + log},
      {"UTF-16 LE", utf16(replaced("\r\n"), true)},
      {"UTF-16 BE", utf16(log, false)},
  };
  TempFolder folder;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // Every pass writes the same path, overwriting the previous encoding.
    const std::string path = folder.File("log.nmea");
    // The ofstream is a temporary destroyed at the end of the statement, so the file is closed and
    // flushed before the load reads it. Binary mode keeps the CR bytes and zero bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(nmea_test::LoadWithDefaults(track, path.c_str()));
    EXPECT_EQ(TimeTexts(track),
              (std::vector<std::string>{"08-04-2007 09:52:57.809", "08-04-2007 09:52:58.809"}));
  }
}

} // namespace

namespace {

TEST(IsoDateTest, OnlyARealDateInTheProgramsYearsIsRead)
{
  struct Case {
    const char* text;
    std::optional<NMEADate> date;
  };
  // Only a four-digit year, a two-digit month and a two-digit day joined by dashes are read, with
  // nothing after them. 2024-02-29 passes as a leap day, 2023-02-29 does not, and 1979-12-31 is
  // refused although it is a real date.
  const Case cases[] = {
      {"2019-03-12", NMEADate{2019, 3, 12}}, {"2024-02-29", NMEADate{2024, 2, 29}},
      {"2023-02-29", std::nullopt},          {"2019-13-01", std::nullopt},
      {"1979-12-31", std::nullopt},          {"2019-3-12", std::nullopt},
      {"2019/03/12", std::nullopt},          {"2019-03-12x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadIsoDate(c.text), c.date);
  }
  // DateText writes day first as dd-mm-yyyy with no trailing space, unlike TodayText.
  EXPECT_EQ(DateText({2026, 12, 4}), "04-12-2026");
}

} // namespace
