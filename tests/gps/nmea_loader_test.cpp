#include "gps/nmea_loader.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/time_text.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/period_timer.h"
#include "support/progress_sink.h"

#include "common/captured_log.h"
#include "common/pipe_writer.h"
#include "common/scoped_global.h"
#include "common/temp_folder.h"
#include "loader_test.h"
#include "nmea_test_util.h"
#include "support/progress_test_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

int64_t g_nowMs = 0;
int64_t SteppingClock()
{
  return g_nowMs += 100;
}

// Clicks Abort as soon as the progress window first shows a text.
class AbortAtFirstUpdate : public ProgressSink {
public:
  void FormCreated() override {}
  void FormUpdated(const ProgressState& state) override
  {
    if (state.shown)
      ProgressAbortClicked();
  }
  void FormDestroyed() override {}
};

class NmeaLoaderTest : public LoaderTest {
protected:
  void SetUp() override
  {
    LoaderTest::SetUp();
    m_path = m_temp.File("loader_test.nmea");
  }

  bool Load(const std::string& content)
  {
    std::ofstream(m_path, std::ios::binary) << content;
    return LoadFrom(m_path);
  }
  bool LoadFrom(const std::string& path)
  {
    m_log.lines.clear();
    m_counts = LoadCounts{-1, -1, true, -1, -1, "stale", NMEADate{1, 1, 1}}; // all written by the load
    const bool loaded = LoadFile(path);
    m_lines = m_counts.SentenceLines;
    return loaded;
  }

  TempFolder m_temp;
  std::string m_path;
  int m_lines = -1;
};

constexpr const char* kGga = "$GPGGA,105153.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*77\n";
constexpr const char* kRmc = "$GPRMC,105153.71,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A*59\n";
constexpr const char* kRmc2 = "$GPRMC,105154.71,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A*5E\n";
constexpr const char* kGsv1 = "$GPGSV,2,1,05,15,00,000,,17,00,000,,19,10,100,20,21,20,200,30*77\n";
constexpr const char* kGsv2 = "$GPGSV,2,2,05,23,30,300,40*49\n";

TEST_F(NmeaLoaderTest, EmptyFileGivesEmptyTrackAndSummary)
{
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(m_track.Count(), 0);
  EXPECT_EQ(m_lines, 0);
  EXPECT_TRUE(m_log.Has("Loaded 0 items from 0 lines"));
}

TEST_F(NmeaLoaderTest, OneEpochIsFlushedAtTheEnd)
{
  ASSERT_TRUE(Load(std::string(kGga) + kRmc));
  ASSERT_EQ(m_track.Count(), 1);
  const DataGPS& record = *m_track.Record(0);
  EXPECT_EQ(record.Flags, GPS_GGA | GPS_RMC);
  EXPECT_NEAR(record.GGA.Lat, 50 + 50.4122 / 60, 1e-9);
  EXPECT_NEAR(record.RMC.Lon, 4 + 20.8266 / 60, 1e-9);
  EXPECT_EQ(record.Time, 1552387913710); // 12-03-2019 10:51:53.71 UTC
  EXPECT_NE(record.GGA.Northing, 0);
  EXPECT_TRUE(m_log.Has("Loaded 1 items from 2 lines"));
}

TEST_F(NmeaLoaderTest, LinesWithoutDollarAreNotSentencesAndBlanksAreSkipped)
{
  ASSERT_TRUE(Load(std::string("# comment\r\n\r\n\t \t") + kGga + "garbage\n  " + kRmc));
  EXPECT_EQ(m_lines, 2);
  ASSERT_EQ(m_track.Count(), 1);
  EXPECT_EQ(m_track.Record(0)->Flags, GPS_GGA | GPS_RMC);
}

TEST_F(NmeaLoaderTest, GroupingTable)
{
  struct Case {
    std::string content;
    int records;
  };
  const Case cases[] = {
      {std::string(kRmc) + kRmc2 + kRmc, 3},                 // each new time starts an epoch
      {std::string(kGsv1) + kGsv2 + kRmc, 1},                // message 2 joins its cycle
      {std::string(kGsv1) + kGsv2 + kGsv1 + kGsv2, 2},       // no times: message 1 starts anew
      {std::string(kGga) + kRmc + kGga + kRmc + kGga, 1},    // repeats of one time: one epoch
      {std::string("$GPXXX,1,2*4C\n") + "$GPXXX,1,2*4C\n", 0}, // nothing parsed: no record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(Load(c.content));
    EXPECT_EQ(m_track.Count(), c.records);
  }
}

TEST_F(NmeaLoaderTest, GroupWithoutGgaKeepsThePreviousGgaValues)
{
  ASSERT_TRUE(Load(std::string(kGga) + kRmc + kRmc2));
  ASSERT_EQ(m_track.Count(), 2);
  EXPECT_EQ(m_track.Record(1)->Flags, GPS_GGA | GPS_RMC);
  EXPECT_EQ(m_track.Record(1)->GGA.SatsInUse, 4);
}

TEST_F(NmeaLoaderTest, OptionsDecideOddSentencesAndEachIsLogged)
{
  const std::string noCrc = "$GPRMC,105153.71,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A";
  const std::string badCrc = "$GPRMC,105154.71,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A*00";
  const std::string unknown = "$GPXXX,1,2*4C";
  const std::string content = noCrc + "\n" + badCrc + "\n" + unknown + "\n";

  // Defaults: a sentence without checksum is processed, one with a wrong checksum is not, and
  // starts no epoch.
  ASSERT_TRUE(Load(content));
  ASSERT_EQ(m_track.Count(), 1);
  EXPECT_EQ(m_track.Record(0)->RMC.Second, 53);
  EXPECT_TRUE(m_log.Has("Have no CRC: [" + noCrc + "]"));
  EXPECT_TRUE(m_log.Has("CRC error: [" + badCrc + "]"));
  EXPECT_TRUE(m_log.Has("Unknown command: [" + unknown + "]"));

  m_settings.WriteBool("ProcessWOCRC", false);
  m_settings.WriteBool("ProcessCRCErr", true);
  m_settings.WriteBool("LogUnkCmd", false);
  ASSERT_TRUE(Load(content));
  ASSERT_EQ(m_track.Count(), 1);
  EXPECT_EQ(m_track.Record(0)->RMC.Second, 54);
  EXPECT_TRUE(m_log.Has("Have no CRC: [" + noCrc + "]"));
  EXPECT_FALSE(m_log.Has("Unknown command: [" + unknown + "]"));
}

TEST_F(NmeaLoaderTest, ParseErrorsAreLoggedWithTheirReason)
{
  ASSERT_TRUE(Load("$XXGGA,1*5C\n$GPGSV,10,1,00*49\n"));
  EXPECT_TRUE(m_log.Has("Parce error [$XXGGA,1*5C]: Unrecognized command type"));
  EXPECT_TRUE(m_log.Has("Parce error [$GPGSV,10,1,00*49]: Invalid command data"));
}

TEST_F(NmeaLoaderTest, BinaryAndOverlongLinesDoNotStopTheLoad)
{
  std::string content = std::string("\x01\xff\0\0$GP", 7) + std::string(5000, 'A') + "\n";
  content += std::string(3000, '$') + "\n";
  content += kGga;
  content += std::string("$GPGGA\0,1,2", 11) + "\n";
  content += kRmc;
  ASSERT_TRUE(Load(content));
  ASSERT_GE(m_track.Count(), 1);
  EXPECT_EQ(m_track.Record(m_track.Count() - 1)->Flags & GPS_RMC, GPS_RMC);
}

// Lines read are every line; refused are the non-blank lines that are not sentences and the
// sentences turned down or failing to parse. Types the program does not use are not refused.
TEST_F(NmeaLoaderTest, RefusedLinesAreCountedAndTheFirstIsKeptSafeToShow)
{
  using nmea_test::Sentence;
  struct Case {
    std::string content;
    int linesRead;
    int refused;
    std::string firstRefused;
  };
  const Case cases[] = {
      {"", 0, 0, ""},
      {std::string("\x01\xff\0\x80GPS\r\n\x02", 11), 2, 2, "\\x01\\xFF\\x00\\x80GPS"},
      {"Hello\n\n \t\n  world\n", 4, 2, "Hello"},
      {"Hello\r\n\r\nworld\r\n", 3, 2, "Hello"}, // CR LF ends one line
      {"Hello\r\rworld\r", 3, 2, "Hello"},
      {std::string(70, 'x') + "\n", 1, 1, std::string(60, 'x') + "..."},
      {Sentence("GPTXT,01,01,02,ANTSTATUS=OK") + "\n" + Sentence("PUBX,00,081350.00") + "\n" +
           Sentence("PSTMCPU,28.50,-1,98") + "\n",
       3, 0, ""},
      {std::string(kGga) + "$GPRMC,105154.71,A,5050.4122,N,00420.8266,E,0.14,303.60,120319,,,A*00\n",
       2, 1, "$GPRMC,105154.71,A,5050.4122,N,00420.8266,E,0.14,303.60,1203..."}, // bad checksum
      {"$XXGGA,1*5C\n$GPGSV,10,1,00*49\n" + std::string(kRmc), 3, 2, "$XXGGA,1*5C"}, // parse errors
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(Load(c.content));
    EXPECT_EQ(m_counts.LinesRead, c.linesRead);
    EXPECT_EQ(m_counts.RefusedLines, c.refused);
    EXPECT_EQ(m_counts.FirstRefused, c.firstRefused);
  }
}

// The reader reads 64 KiB at a time: a CR LF pair split between two reads is still one line end.
TEST_F(NmeaLoaderTest, CrLfAcrossTheReadsEndsOneLine)
{
  std::string content;
  for (int i = 0; i < 655; ++i)
    content += std::string(98, 'x') + "\r\n";
  content += std::string(35, 'y') + "\r\n"; // its CR is the last byte of the first read
  ASSERT_EQ(content.size(), 65537u);
  ASSERT_TRUE(Load(content + "end\r\n"));
  EXPECT_EQ(m_counts.LinesRead, 657);
  EXPECT_EQ(m_counts.RefusedLines, 657);
}

TEST_F(NmeaLoaderTest, ALoadWithoutRecordsSaysWhatItRead)
{
  ASSERT_TRUE(Load(std::string("\x01\xff\0\x80GPS\r\n\x02", 11)));
  EXPECT_EQ(m_track.Count(), 0);
  EXPECT_EQ(NoRecordsText(m_path.c_str(), m_counts),
            "No NMEA sentences in " + m_path + ": 2 lines read, 2 refused (first refused: \\x01\\xFF\\x00\\x80GPS)");

  ASSERT_TRUE(Load(""));
  EXPECT_EQ(NoRecordsText(m_path.c_str(), m_counts), "No NMEA sentences in " + m_path + ": 0 lines read, 0 refused");
}

// Over half the lines refused, records or not, marks a file that is hardly NMEA.
TEST_F(NmeaLoaderTest, MostLinesRefusedMeansOverHalf)
{
  const struct {
    std::string content;
    bool most;
    const char* text;
  } cases[] = {
      {std::string(kGga) + kRmc + "junk 1\njunk 2\njunk 3\n", true, "3 of 5 lines refused (first refused: junk 1)"},
      {std::string(kGga) + kRmc + "junk 1\njunk 2\n", false, "2 of 4 lines refused (first refused: junk 1)"},
      {std::string(kGga) + kRmc + "\n\n\njunk 1\n", false, "1 of 6 lines refused (first refused: junk 1)"},
      {"", false, "0 of 0 lines refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(Load(c.content));
    EXPECT_EQ(MostLinesRefused(m_counts), c.most);
    EXPECT_EQ(RefusedLinesText(m_counts), c.text);
  }
}

// A log that names no date is shown on a day that is said: the options' chosen one, one set
// for the load, or the day of loading; a dated log names none.
TEST_F(NmeaLoaderTest, TheDayOfALogWithoutADateIsChosenAndSaid)
{
  const std::string undated = std::string(kGga) +
                              "$GPGGA,235959.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*75\n"
                              "$GPGGA,000000.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*74\n";
  ASSERT_TRUE(Load(std::string(kGga) + kRmc));
  EXPECT_FALSE(m_counts.UndatedDay);

  m_settings.WriteBool("UndatedUseDate", true);
  m_settings.WriteString("UndatedDate", "2019-03-12");
  ASSERT_TRUE(Load(undated));
  ASSERT_TRUE(m_counts.UndatedDay);
  EXPECT_EQ(UndatedDayText(*m_counts.UndatedDay), "No date in the log: shown on 12-03-2019");
  ASSERT_EQ(m_track.Count(), 3);
  EXPECT_EQ(TimeText(m_track.Record(0)->Time), "12-03-2019 10:51:53.71");
  EXPECT_EQ(TimeText(m_track.Record(2)->Time), "13-03-2019 00:00:00.71"); // past midnight

  NmeaLoadPolicy policy(m_settings);
  policy.SetUndatedLogDay({2024, 2, 29});
  EXPECT_EQ(policy.UndatedLogDay(), (NMEADate{2024, 2, 29}));
  // A chosen day that is no date, or none chosen: the day of loading.
  m_settings.WriteString("UndatedDate", "2019-02-30");
  EXPECT_EQ(NmeaLoadPolicy(m_settings).UndatedLogDay(), Today());
  m_settings.WriteBool("UndatedUseDate", false);
  m_settings.WriteString("UndatedDate", "2019-03-12");
  EXPECT_EQ(NmeaLoadPolicy(m_settings).UndatedLogDay(), Today());
}

TEST_F(NmeaLoaderTest, AbortKeepsTheRecordsSoFarAndStillLogsTheSummary)
{
  // Every clock reading is 100 ms later: the fourth sentence line finds the period due, the
  // progress text appears and Abort is clicked at once.
  AbortAtFirstUpdate clicker;
  const ScopedGlobal<ProgressSink*> progressSink(SetProgressSink, &clicker);
  const ScopedGlobal<MillisecondClock> clock(SetMillisecondClock, &SteppingClock);
  std::string content;
  for (int i = 0; i < 3; ++i)
    content += std::string(kGga) + kRmc + kRmc2;

  ASSERT_TRUE(Load(content));
  EXPECT_EQ(m_lines, 4);
  EXPECT_EQ(m_track.Count(), 1); // the epoch of lines 1-2; the pending one of line 3 is dropped
  EXPECT_TRUE(m_log.Has("Loaded 1 items from 4 lines"));
  // ... and says that it stopped short, after the summary.
  ASSERT_FALSE(m_log.lines.empty());
  EXPECT_EQ(m_log.lines.back(), "Load aborted: kept 1 items from 4 lines");
  EXPECT_EQ(ProgressFormState(), nullptr); // the window closes with the load
}

TEST_F(NmeaLoaderTest, UnopenableFileKeepsTheTrackAndTellsWhy)
{
  ASSERT_TRUE(Load(std::string(kGga) + kRmc));
  NmeaLoadPolicy policy(m_settings);
  SetLastErrorCode(0);
  EXPECT_FALSE(LoadNMEAFile(policy, m_track, "/nonexistent-folder/x.log"));
  EXPECT_EQ(LastErrorCode(), ENOENT);
  EXPECT_EQ(m_track.Count(), 1);
  EXPECT_FALSE(LoadNMEAFile(policy, m_track, m_temp.Path().c_str()));
  EXPECT_EQ(LastErrorCode(), EISDIR);
  EXPECT_EQ(m_track.Count(), 1);
}

// The text in code units of unitBytes bytes, of the byte order given.
std::string Wide(const std::string& text, size_t unitBytes, bool littleEndian)
{
  std::string wide;
  for (char c : text) {
    std::string unit(unitBytes, '\0');
    unit[littleEndian ? 0 : unitBytes - 1] = c;
    wide += unit;
  }
  return wide;
}

// Without a byte order mark, the zero bytes of the first lines tell UTF-16 and its byte order;
// NUL bytes where characters or line ends should be make a file no text log, refused before
// any line is read. A short run of them, as a logger may leave, is a line like any other.
TEST_F(NmeaLoaderTest, TheFirstLinesTellTheEncodingOrThatTheFileIsNoTextLog)
{
  const std::string log = std::string(kGga) + kRmc + kRmc2;
  std::string nulEnded = log;
  std::replace(nulEnded.begin(), nulEnded.end(), '\n', '\0');
  constexpr int kRefused = -1;
  const struct {
    const char* name;
    std::string content;
    int records;
  } cases[] = {
      {"UTF-16 LE", Wide(log, 2, true), 2},
      {"UTF-16 BE", Wide(log, 2, false), 2},
      {"zeros before the first line", std::string(16, '\0') + "\n" + log, 2},
      {"UTF-32 LE", Wide(log, 4, true), kRefused},
      {"UTF-32 BE", Wide(log, 4, false), kRefused},
      {"NUL line ends", nulEnded, kRefused},
      {"zeros", std::string(100000, '\0'), kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.records != kRefused) {
      ASSERT_TRUE(Load(c.content)) << ErrorText(kErrCurrent);
      EXPECT_EQ(m_track.Count(), c.records);
      continue;
    }
    EXPECT_FALSE(Load(c.content));
    EXPECT_STREQ(ErrorText(kErrCurrent), "not a text log: NUL bytes where text should be");
    EXPECT_TRUE(m_log.Has("Load stopped: " + m_path + " is not a text log: NUL bytes where text should be"));
    EXPECT_EQ(m_track.Count(), 0);
  }
}

TEST_F(NmeaLoaderTest, APipeIsReadUntilItsWriterCloses)
{
  const std::string pipe = m_temp.File("pipe");
  PipeWriter writer(pipe, std::string(kGga) + kRmc + kRmc2, PipeWriter::After::Close);
  ASSERT_TRUE(LoadFrom(pipe)) << ErrorText(kErrCurrent);
  EXPECT_EQ(m_track.Count(), 2);
  EXPECT_FALSE(m_counts.Aborted);
}

// A writer that stays open and says nothing: the progress window shows what was read, without
// a bar, and keeps taking clicks while the load waits, so Abort ends the load. (The waits are
// 25 ms steps and the window is updated every 100 ms; the bounds here only catch a load that
// stops answering, so that a busy machine cannot fail the test.)
TEST_F(NmeaLoaderTest, ASilentPipeShowsWhatWasReadAndTakesAbortWhileWaiting)
{
  using Clock = std::chrono::steady_clock;
  const std::string pipe = m_temp.File("pipe");
  const std::string log = std::string(kGga) + kRmc;
  PipeWriter writer(pipe, log, PipeWriter::After::StaySilent);
  RecordingProgressSink sink;
  const Clock::time_point start = Clock::now();
  std::vector<Clock::time_point> updates;
  sink.duringEvents = [&] {
    updates.push_back(Clock::now());
    if (updates.back() - start > 600ms)
      ProgressAbortClicked();
  };
  bool loaded = false;
  {
    const ScopedGlobal<ProgressSink*> progressSink(SetProgressSink, &sink);
    loaded = LoadFrom(pipe);
  }

  ASSERT_TRUE(loaded) << ErrorText(kErrCurrent);
  EXPECT_TRUE(m_counts.Aborted);
  EXPECT_LT(Clock::now() - start, 5s);
  Clock::time_point before = start;
  for (const Clock::time_point& update : updates) {
    EXPECT_LT(update - before, 1s);
    before = update;
  }
  ASSERT_FALSE(sink.updates.empty());
  const ProgressState& shown = sink.updates.back();
  EXPECT_EQ(shown.text, "Loading [" + pipe + "]...\n0 items from 2 lines, " + std::to_string(log.size()) +
                            " bytes read");
  EXPECT_EQ(shown.position, 0);
  EXPECT_TRUE(shown.abortVisible);
}

// Streams that never end and are no log stop the load by themselves.
TEST_F(NmeaLoaderTest, AnEndlessStreamThatIsNoLogStopsTheLoad)
{
  std::string lines;
  while (lines.size() < 60000)
    lines += "a line of text that is no sentence\n";
  const struct {
    const char* device; // or a pipe with a writer repeating the text
    std::string repeated;
    const char* error;
  } cases[] = {
      {"/dev/zero", "", "NUL bytes where text should be"},
      {nullptr, std::string(60000, 'x'), "no line end in the first 16 MB"},
      {nullptr, lines, "no sentence in the first 64 MB"},
  };
  int pipes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string path = c.device != nullptr ? c.device : m_temp.File("pipe" + std::to_string(++pipes));
    std::optional<PipeWriter> writer;
    if (c.device == nullptr)
      writer.emplace(path, c.repeated, PipeWriter::After::Repeat);
    EXPECT_FALSE(LoadFrom(path));
    EXPECT_EQ(ErrorText(kErrCurrent), "not a text log: " + std::string(c.error));
    EXPECT_TRUE(m_log.Has("Load stopped: " + path + " is not a text log: " + c.error));
  }
}

} // namespace
