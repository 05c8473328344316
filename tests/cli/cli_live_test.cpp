// trackel-cli watch and record, reading live sources served on 127.0.0.1 by the test.

#include "cli_run.h"

#include "common/loopback_feed.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunShell;

namespace {

// The receiver log that each feed serves whole, and that the info and record checks compare
// against.
const std::string kLog = DataFile("nmea/ublox-8.log");

// Splits the output at line ends; getline drops each '\n', and a final newline adds no empty last
// line.
std::vector<std::string> OutputLines(const std::string& output)
{
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

// The tool's source address for a feed listening on loopback at the feed's own port.
std::string TcpSource(const loopback::TcpFeed& feed)
{
  return "tcp://127.0.0.1:" + std::to_string(feed.Port());
}

TEST(CliLive, WatchPrintsOneLinePerEpochUpToTheCount)
{
  loopback::TcpFeed feed({FileText(kLog)});
  const auto result = RunCli("watch --epochs 3 " + TcpSource(feed));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::vector<std::string> lines = OutputLines(result.output);
  ASSERT_EQ(lines.size(), 3u) << result.output;
  // The first epoch's time, as info shows the first record's.
  const std::string info = RunCli("info '" + kLog + "'").output;
  // 7 is the length of "First: "; the time text taken runs from there to the end of that line.
  const size_t first = info.find("First: ") + 7;
  // The first field of the watch line, up to its first tab, must equal that time text.
  EXPECT_EQ(lines[0].substr(0, lines[0].find('\t')), info.substr(first, info.find('\n', first) - first));
  for (const std::string& line : lines) {
    // Six tabs mean seven fields on each epoch line.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
    EXPECT_NE(line.find("\tQ"), line.npos) << line;
    EXPECT_NE(line.find("\tHDOP "), line.npos) << line;
  }
}

TEST(CliLive, WatchStopsCleanlyOnCtrlC)
{
  loopback::TcpFeed feed({FileText(kLog)});
  // The subshell starts watch in the background, sends SIGINT after 0.3 s and echoes the status
  // that wait reports, which must be 0: Ctrl+C ends watch with a normal exit.
  const auto result = RunShell("(" + cli_test::CliCommand("watch " + TcpSource(feed)) +
                               " >/dev/null 2>&1 & pid=$!; sleep 0.3; kill -INT $pid; wait $pid; echo rc=$?)");
  EXPECT_EQ(result.output, "rc=0\n");
}

TEST(CliLive, RecordWritesTheBytesSentToAFileOrStandardOutput)
{
  const std::string text = FileText(kLog);
  TempFolder folder;
  {
    loopback::TcpFeed feed({text});
    // -o - sends the recorded bytes to standard output, and standard error is dropped, so the
    // output must be exactly the bytes the feed sent.
    const auto result = RunShell(cli_test::CliCommand("record --duration 0.5 -o - " + TcpSource(feed)) + " 2>/dev/null");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, text);
  }
  loopback::TcpFeed feed({text});
  const std::string out = folder.File("live.nmea");
  const auto result = RunCli("record --duration 0.5 -o '" + out + "' " + TcpSource(feed));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(FileText(out), text);
  // With a file target, the report on the merged output starts with the line count of the fixture,
  // 1019 lines, and later gives the byte count and the source.
  EXPECT_EQ(result.output.rfind("Recorded 1019 lines, ", 0), 0u) << result.output;
  EXPECT_NE(result.output.find(std::to_string(text.size()) + " bytes read from " + TcpSource(feed)), std::string::npos)
      << result.output;
}

TEST(CliLive, ASourceThatCannotBeOpenedOrReadIsRefused)
{
  // A port that FreePort returns is expected to have no listener, so connecting to it is refused.
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(loopback::FreePort(SOCK_STREAM));
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"watch " + refused, 1, "Cannot connect to " + refused + ": Connection refused\n"},
      {"record -o - serial:/dev/trackel-no-such-port", 1, "No such serial port: /dev/trackel-no-such-port\n"},
      {"watch ftp://127.0.0.1:21", 2, ""},
      {"watch --epochs 0 udp://:10110", 2, ""},
      {"record udp://:10110", 2, ""},
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
    if (!c.message.empty()) {
      EXPECT_EQ(result.output, c.message) << c.arguments;
    }
  }
}

} // namespace
