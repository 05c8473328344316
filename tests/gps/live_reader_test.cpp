// Live sources read on 127.0.0.1 and through pseudo-terminals give the records loading the
// same log gives, announced once each, and record what they received.

#include "gps/live_reader.h"

#include "loader_test.h"

#include "common/loopback_feed.h"
#include "common/temp_folder.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The file load in SetUp and every live feed both use this one log, so the loaded and live tracks
// can be compared record by record.
const std::string kLog = std::string(TRACKEL_TEST_DATA_DIR) + "/nmea/quectel-eg25-g.log";

std::string FileText(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text's lines, each with a CR LF, as a receiver sends them.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // getline splits at LF and drops a trailing CR, so LF and CR LF logs give the same lines. A last
  // line without an end is still read and still gets its CR LF.
  for (std::string line; std::getline(stream, line);) {
    if (line.ends_with('\r'))
      line.pop_back();
    lines.push_back(line + "\r\n");
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines)
    text += line;
  return text;
}

// The log's lines as gpsd relays them, with its JSON reports before and between them.
std::string AsGpsdRelays(const std::string& log)
{
  std::string text = "{\"class\":\"VERSION\",\"release\":\"3.25\"}\r\n";
  int count = 0;
  for (const std::string& line : Lines(log)) {
    text += line;
    if (++count % 10 == 0)
      text += "{\"class\":\"TPV\",\"mode\":3,\"lat\":48.1}\r\n";
  }
  return text;
}

class LiveReaderTest : public LoaderTest {
protected:
  void SetUp() override
  {
    LoaderTest::SetUp();
    // The expected text is rebuilt with CR LF endings so its size matches the bytes the feeds
    // send, while LoadFile reads the log as it is on disk.
    m_text = Joined(Lines(FileText(kLog)));
    ASSERT_TRUE(LoadFile(kLog));
  }

  // Reads the source until it gave the bytes expected (or a few seconds passed); false when it
  // could not be opened. The stop comes at the wait after the last bytes, so that they are read.
  bool ReadLive(const std::string& source, size_t bytes, FILE* recording = nullptr)
  {
    NmeaLoadPolicy policy(m_settings);
    auto parsed = ParseLiveSource(source);
    EXPECT_TRUE(parsed) << source;
    LiveReader reader(*parsed, m_live, &policy);
    // The reconnect test's "reconnecting in 0.02 s" message comes from this 20 ms first retry.
    reader.SetFirstRetryMs(20);
    if (recording != nullptr)
      reader.RecordTo(recording, "the recording");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool allRead = false;
    // The stop callback returns the allRead seen on its previous call, so reading stops one wait
    // after the bytes were all counted. For example, the call that first sees BytesRead() >= bytes
    // sets allRead but returns false, and only the next call returns true. The deadline caps a
    // stalled feed at about five seconds.
    const bool opened = reader.Run(
        [&] {
          const bool stop = allRead || std::chrono::steady_clock::now() > deadline;
          allRead = reader.BytesRead() >= bytes;
          return stop;
        },
        [&](int first, int last) { m_announced.emplace_back(first, last); });
    m_error = reader.Error();
    m_recordingError = reader.RecordingError();
    // Once opened, the reader must have read exactly the expected bytes, no more and no fewer. A
    // source that never opened reads none.
    EXPECT_EQ(reader.BytesRead(), opened ? bytes : 0u);
    return opened;
  }

  // The live track holds the loaded one's records, each announced once, in order.
  void ExpectSameRecords()
  {
    // More than 50 records keeps the first, middle and last indexes sampled below apart.
    ASSERT_GT(m_track.Count(), 50);
    ASSERT_EQ(m_live.Count(), m_track.Count());
    for (int i : {0, m_track.Count() / 2, m_track.Count() - 1}) {
      EXPECT_EQ(m_live.Record(i)->Time, m_track.Record(i)->Time) << i;
      EXPECT_EQ(m_live.Record(i)->Flags, m_track.Record(i)->Flags) << i;
      EXPECT_EQ(m_live.Record(i)->GGA.Lat, m_track.Record(i)->GGA.Lat) << i;
      EXPECT_EQ(m_live.Record(i)->GGA.Lon, m_track.Record(i)->GGA.Lon) << i;
      EXPECT_EQ(m_live.Satellites(i).size(), m_track.Satellites(i).size()) << i;
    }
    // The announced ranges must run back to back from 0 with no gap or overlap. For example, (0,4)
    // then (5,9) leaves next at 10, which must equal the live count.
    int next = 0;
    for (const auto& [first, last] : m_announced) {
      EXPECT_EQ(first, next);
      next = last + 1;
    }
    EXPECT_EQ(next, m_live.Count());
  }

  std::string m_text;
  GPSDataArray m_live;
  std::vector<std::pair<int, int>> m_announced;
  std::string m_error;
  std::string m_recordingError;
  TempFolder m_folder;
};

TEST_F(LiveReaderTest, TcpGivesTheRecordsOfTheFileAndRecordsItsBytes)
{
  loopback::TcpFeed feed({m_text});
  const std::string recordingPath = m_folder.File("tcp.nmea");
  // The recording must come out byte for byte equal to what the feed sent.
  FILE* recording = fopen(recordingPath.c_str(), "wb");
  ASSERT_TRUE(ReadLive("tcp://127.0.0.1:" + std::to_string(feed.Port()), m_text.size(), recording));
  fclose(recording);
  ExpectSameRecords();
  EXPECT_TRUE(FileText(recordingPath) == m_text);
}

TEST_F(LiveReaderTest, GpsdIsAskedForNmeaAndItsJsonIsSkipped)
{
  // The gpsd text holds the JSON reports, so the reader must count them as read. The recording is
  // compared with m_text, so it must hold only the NMEA lines.
  const std::string relayed = AsGpsdRelays(m_text);
  // The feed is given the watch request that the gpsd source must send before it relays NMEA.
  loopback::TcpFeed feed({relayed}, "?WATCH={\"enable\":true,\"nmea\":true}\n");
  const std::string recordingPath = m_folder.File("gpsd.nmea");
  FILE* recording = fopen(recordingPath.c_str(), "wb");
  ASSERT_TRUE(ReadLive("gpsd://127.0.0.1:" + std::to_string(feed.Port()), relayed.size(), recording));
  fclose(recording);
  ExpectSameRecords();
  EXPECT_TRUE(FileText(recordingPath) == m_text);
}

TEST_F(LiveReaderTest, UdpDatagramsGiveTheRecordsOfTheFile)
{
  const int port = loopback::FreePort(SOCK_DGRAM);
  // Each line goes out as its own datagram.
  loopback::UdpFeed feed(port, Lines(m_text));
  ASSERT_TRUE(ReadLive("udp://:" + std::to_string(port), m_text.size()));
  ExpectSameRecords();
}

TEST_F(LiveReaderTest, PseudoTerminalAsASerialPortGivesTheRecordsOfTheFile)
{
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string port = ttyname(slave);
  // Written once the reader has made the port raw, so that no byte is changed on the way.
  std::thread feeder([&] {
    termios mode{};
    // The wait lasts up to 1000 tries of 2 ms, about two seconds. It ends early if tcgetattr
    // fails, and then the feeder writes anyway.
    for (int tries = 0; tries < 1000 && tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ICANON) != 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // write may take only part of the text, so the loop goes on from where it stopped until all is
    // written or a write fails.
    for (size_t at = 0; at < m_text.size();) {
      const ssize_t written = write(master, m_text.data() + at, m_text.size() - at);
      if (written <= 0)
        break;
      at += static_cast<size_t>(written);
    }
  });
  const bool opened = ReadLive("serial:" + port + "?baud=115200", m_text.size());
  // The feeder is joined and both ends are closed before any ASSERT can return, so the thread
  // never outlives the descriptors it writes to.
  feeder.join();
  close(slave);
  close(master);
  ASSERT_TRUE(opened) << m_error;
  ExpectSameRecords();
}

TEST_F(LiveReaderTest, ADroppedConnectionIsOpenedAgainAndKeepsTheRecords)
{
  // The cut falls just after the first newline past the middle, so the first connection ends on a
  // whole line. The feed serves the two parts over two connections.
  const size_t half = m_text.find('\n', m_text.size() / 2) + 1;
  loopback::TcpFeed feed({m_text.substr(0, half), m_text.substr(half)});
  const std::string source = "tcp://127.0.0.1:" + std::to_string(feed.Port());
  ASSERT_TRUE(ReadLive(source, m_text.size()));
  ExpectSameRecords();
  EXPECT_EQ(feed.Connections(), 2);
  EXPECT_TRUE(m_log.Has("Live source " + source + " dropped: reconnecting in 0.02 s"));
  EXPECT_TRUE(m_log.Has("Live source " + source + " reconnected"));
}

// Each datagram is one read: every cut of the sentence reaches the reader as two reads.
TEST_F(LiveReaderTest, ASentenceCutAtEveryByteIsJoined)
{
  const std::string sentence = "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*69";
  std::vector<std::string> pieces;
  std::string expected;
  // Cuts run from 1 to size minus 1, so neither piece is ever empty. For example, cut 1 sends "$"
  // and then the rest with CR LF. Each cut adds one whole sentence to the expected recording.
  for (size_t cut = 1; cut < sentence.size(); ++cut) {
    pieces.push_back(sentence.substr(0, cut));
    pieces.push_back(sentence.substr(cut) + "\r\n");
    expected += sentence + "\r\n";
  }
  const int port = loopback::FreePort(SOCK_DGRAM);
  loopback::UdpFeed feed(port, pieces);
  const std::string recordingPath = m_folder.File("cut.nmea");
  FILE* recording = fopen(recordingPath.c_str(), "wb");
  ASSERT_TRUE(ReadLive("udp://:" + std::to_string(port), expected.size(), recording));
  fclose(recording);
  EXPECT_EQ(FileText(recordingPath), expected);
  EXPECT_GE(m_live.Count(), 1);
  // No "CRC error" line means that every sentence joined from two datagrams had a matching
  // checksum.
  EXPECT_TRUE(std::none_of(m_log.lines.begin(), m_log.lines.end(),
                           [](const std::string& line) { return line.starts_with("CRC error"); }));
}

TEST_F(LiveReaderTest, AWriteErrorStopsTheRecordingOnceButNotTheReading)
{
  loopback::TcpFeed feed({m_text});
  // Every write to /dev/full fails with "No space left on device", so recording fails while the
  // TCP reading goes on.
  FILE* full = fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  ASSERT_TRUE(ReadLive("tcp://127.0.0.1:" + std::to_string(feed.Port()), m_text.size(), full));
  fclose(full);
  ExpectSameRecords();
  EXPECT_EQ(m_recordingError, "Recording to the recording stopped: No space left on device");
  // The error must be logged only once, even though the reader keeps receiving data after the
  // first failed write.
  EXPECT_EQ(std::count(m_log.lines.begin(), m_log.lines.end(), m_recordingError), 1);
}

TEST(LiveSource, TextsNameSourcesOrAreRefused)
{
  struct Case {
    const char* text;
    bool valid;
    LiveKind kind;
    const char* host;
    int port;
    int baud;
  };
  // The cases pin down these rules. Serial baud defaults to 9600; 1200 and non-numbers are
  // refused, while 4800 and 921600 are accepted. TCP needs both a host and a port in range, and
  // 70000 is refused. UDP takes a port but no host. gpsd defaults to localhost and 2947. An
  // unknown scheme is refused.
  const Case cases[] = {
      {"serial:/dev/ttyACM0?baud=115200", true, LiveKind::Serial, "/dev/ttyACM0", 0, 115200},
      {"serial:/dev/ttyUSB1", true, LiveKind::Serial, "/dev/ttyUSB1", 0, 9600},
      {"serial:/dev/ttyUSB1?baud=4800", true, LiveKind::Serial, "/dev/ttyUSB1", 0, 4800},
      {"serial:/dev/ttyUSB1?baud=921600", true, LiveKind::Serial, "/dev/ttyUSB1", 0, 921600},
      {"serial:/dev/ttyUSB1?baud=1200", false, {}, "", 0, 0},
      {"serial:/dev/ttyUSB1?baud=fast", false, {}, "", 0, 0},
      {"serial:", false, {}, "", 0, 0},
      {"tcp://127.0.0.1:5017", true, LiveKind::Tcp, "127.0.0.1", 5017, 0},
      {"tcp://127.0.0.1", false, {}, "", 0, 0},
      {"tcp://:5017", false, {}, "", 0, 0},
      {"tcp://127.0.0.1:70000", false, {}, "", 0, 0},
      {"udp://:10110", true, LiveKind::Udp, "", 10110, 0},
      {"udp://127.0.0.1:10110", false, {}, "", 0, 0},
      {"gpsd://", true, LiveKind::Gpsd, "localhost", 2947, 0},
      {"gpsd://127.0.0.1", true, LiveKind::Gpsd, "127.0.0.1", 2947, 0},
      {"gpsd://127.0.0.1:3000", true, LiveKind::Gpsd, "127.0.0.1", 3000, 0},
      {"ftp://127.0.0.1:21", false, {}, "", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<LiveSource> source = ParseLiveSource(c.text);
    ASSERT_EQ(source.has_value(), c.valid) << c.text;
    if (!source)
      continue;
    EXPECT_EQ(source->Kind, c.kind) << c.text;
    EXPECT_EQ(source->Host, c.host) << c.text;
    EXPECT_EQ(source->Port, c.port) << c.text;
    EXPECT_EQ(source->Baud, c.baud) << c.text;
  }
}

TEST(LiveSource, ASourceThatCannotBeOpenedSaysWhy)
{
  // Nothing in this test listens on a port handed out by FreePort, so connecting to it is refused.
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(loopback::FreePort(SOCK_STREAM));
  const std::pair<std::string, std::string> cases[] = {
      {"serial:/dev/trackel-no-such-port", "No such serial port: /dev/trackel-no-such-port"},
      {refused, "Cannot connect to " + refused + ": Connection refused"},
  };
  for (const auto& [text, message] : cases) {
    std::string why;
    // -1 means the source was not opened, and why holds the message shown to the user.
    EXPECT_EQ(OpenLiveSource(*ParseLiveSource(text), why), -1) << text;
    EXPECT_EQ(why, message);
  }
}

} // namespace
