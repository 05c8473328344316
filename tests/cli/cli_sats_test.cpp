#include "cli_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

// The first epoch of a four-system receiver, every satellite with its signals.
TEST(CliSats, SatellitesOfARecordAsTabSeparatedText)
{
  const RunResult run = RunCli("sats --record 1 " + DataFile("sats-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, FileText(DataFile("sats-small.tsv")));
}

// A dual-band receiver sends a GSV cycle per signal: each satellite lists every signal's SNR.
TEST(CliSats, EverySignalOfADualBandSatellite)
{
  TempFolder temp;
  const std::string log = temp.File("dual.nmea");
  std::ofstream(log) << "$GPGGA,120000,4807.038,N,01131.000,E,1,02,0.9,545.4,M,,M,,*56\n"
                        "$GPGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2,1*24\n"
                        "$GPGSV,1,1,02,05,40,100,34,07,,,,1*56\n"
                        "$GPGSV,1,1,01,05,40,100,29,6*59\n";
  const RunResult run = RunCli("sats " + log);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "System\tPRN\tElevation\tAzimuth\tSNR\tUsed\tSignals\n"
                        "GPS\t5\t40\t100\t34\t1\t1:34 6:29\n"
                        "GPS\t7\t\t\t\t0\t1:\n");
}

TEST(CliSats, RecordChosenByNumberOrTime)
{
  const std::string log = DataFile("sats-small.nmea");
  const RunResult first = RunCli("sats " + log); // the first record with satellites
  const RunResult byTime = RunCli("sats --time=22:37:45 " + log);
  const RunResult second = RunCli("sats --record=2 " + log);
  const RunResult secondByTime = RunCli("sats --time 22:37:46 " + log);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.output, FileText(DataFile("sats-small.tsv")));
  EXPECT_EQ(byTime.output, first.output);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_NE(second.output, first.output);
  EXPECT_EQ(secondByTime.output, second.output);
}

TEST(CliSats, MissingRecordFailsWithAMessage)
{
  const std::string log = DataFile("sats-small.nmea");
  const RunResult past = RunCli("sats --record=3 " + log);
  EXPECT_EQ(past.exitCode, 1);
  EXPECT_EQ(past.output, "No record 3: the track has 2 records.\n");
  const RunResult noTime = RunCli("sats --time=10:00:00 " + log);
  EXPECT_EQ(noTime.exitCode, 1);
  EXPECT_EQ(noTime.output, "No record at 10:00:00.\n");
}

TEST(CliSats, BadOptionsAreUsageErrors)
{
  for (const char* options : {"--record=0", "--record=x", "--time=22:37", "--time=22:37:4x",
                              "--record=1 --time=22:37:45", "--records=1", "--size=640x360",
                              "--picture=x.png --size=8x8", "--picture=x.png --size=640"}) {
    SCOPED_TRACE(options);
    const RunResult run = RunCli(std::string("sats ") + options + " " + DataFile("sats-small.nmea"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.rfind("Usage: trackel-cli", 0), 0u);
  }
}

TEST(CliSats, SatelliteFieldsInTheTable)
{
  const RunResult run =
      RunCli("table '--fields=Sats view,Sats used,GPS view,Other view,SNR max' " + DataFile("sats-small.nmea"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')),
            "N\tSats view\tSats used\tGPS view\tOther view\tSNR max");
  // GPS 13 with 3 SBAS satellites among them as "other", GLONASS 10, Galileo 10, BeiDou 7.
  EXPECT_NE(run.output.find("\n1\t43\t25\t13\t3\t45\n"), std::string::npos);
}

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<int, int> PngSize(const std::string& path)
{
  const std::string bytes = FileText(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
    return {0, 0};
  const auto number = [&](size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST(CliSats, PictureIsDrawnWithoutADisplay)
{
  TempFolder temp;
  const std::string out = temp.File("sky.png");
  // A platform that needs a display would fail here: the tool takes the offscreen one itself.
  const RunResult run = cli_test::RunShell(
      "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb " +
      cli_test::CliCommand("sats --record 2 --picture " + out + " --size 640x360 " +
                           DataFile("sats-small.nmea")) +
      " 2>&1");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(PngSize(out), std::make_pair(640, 360));
}

// Held to less memory than the picture takes (a small one takes some 35 MiB, 8192x8192 takes
// 256), the tool says so rather than blaming the encoder, and writes nothing.
TEST(CliSats, APictureThatMemoryCannotHoldIsSaidToBeOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a data limit";
#endif
  TempFolder temp;
  const std::string out = temp.File("sky.png");
  const RunResult run = cli_test::RunShell(
      "ulimit -d 131072 && " +
      cli_test::CliCommand("sats --picture " + out + " --size 8192x8192 " + DataFile("sats-small.nmea")) + " 2>&1");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "Error save data\nFile: " + out + "\nError: out of memory for a picture of 8192x8192 pixels\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliSats, PictureOverAFolderIsRefused)
{
  TempFolder temp;
  const RunResult run = RunCli("sats --picture " + temp.Path() + " " + DataFile("sats-small.nmea"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output.rfind("Error save data\nFile: " + temp.Path() + "\nError: ", 0), 0u);
}

} // namespace
