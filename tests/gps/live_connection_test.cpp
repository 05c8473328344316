// Live sources read on 127.0.0.1 and through pseudo-terminals give the records loading the
// same log gives, announced once each and as soon as their epoch's last sentence came, and
// record what they received.

#include "gps/live_connection.h"

#include "loader_test.h"

#include "common/loopback_feed.h"
#include "common/temp_folder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

const std::string kDataDir = std::string(TRACKEL_TEST_DATA_DIR) + "/nmea/";
const std::string kLog = kDataDir + "quectel-eg25-g.log";

// The text's lines, each with a CR LF, as a receiver sends them.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.ends_with('\r'))
      line.pop_back();
    lines.push_back(line + "\r\n");
  }
  return lines;
}

std::vector<std::string> SentenceLines(const std::string& text)
{
  std::vector<std::string> lines = Lines(text);
  std::erase_if(lines, [](const std::string& line) { return *SentenceText(line.c_str()) != '$'; });
  return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines)
    text += line;
  return text;
}

// The log's lines as gpsd relays them, with its JSON reports before and between them, some
// longer than the longest line the reader takes whole.
std::string AsGpsdRelays(const std::string& log)
{
  std::string sky = "{\"class\":\"SKY\",\"satellites\":[";
  for (int prn = 1; prn < 40; ++prn)
    sky += "{\"PRN\":" + std::to_string(prn) + ",\"el\":45.0,\"az\":180.0,\"ss\":40.0,\"used\":true},";
  sky.back() = ']';
  sky += "}\r\n";
  std::string text = "{\"class\":\"VERSION\",\"release\":\"3.25\"}\r\n";
  int count = 0;
  for (const std::string& line : Lines(log)) {
    text += line;
    if (++count % 10 == 0)
      text += count % 20 == 0 ? sky : "{\"class\":\"TPV\",\"mode\":3,\"lat\":48.1}\r\n";
  }
  return text;
}

// What tells records apart: time, flags, position, used and seen satellites; one line each.
std::string RecordsText(const GPSDataArray& track)
{
  std::ostringstream text;
  text.precision(12);
  for (int i = 0; i < track.Count(); ++i) {
    const DataGPS& record = *track.Record(i);
    text << record.Time << ' ' << record.Flags << ' ' << record.GGA.Lat << ' ' << record.GGA.Lon << ' '
         << int{record.GGA.Quality} << ' ' << record.UsedSatCount() << ' ' << track.Satellites(i).size() << '\n';
  }
  return text.str();
}

void SendAll(int fd, std::string_view text)
{
  while (!text.empty()) {
    const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    ASSERT_GT(sent, 0);
    text.remove_prefix(static_cast<size_t>(sent));
  }
}

// The text written to the pseudo-terminal's master as the connection reads it, in one thread.
bool StepUntil(LiveConnection& connection, const std::function<bool()>& done);
void FeedPty(int master, const std::string& text, LiveConnection& connection)
{
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const uint64_t until = connection.BytesRead() + text.size();
  size_t at = 0;
  StepUntil(connection, [&] {
    const ssize_t written = write(master, text.data() + at, text.size() - at);
    at += static_cast<size_t>(std::max<ssize_t>(written, 0));
    return connection.BytesRead() >= until;
  });
}

// Steps the connection as a program's loop does until done, or a few seconds passed.
bool StepUntil(LiveConnection& connection, const std::function<bool()>& done)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    PollLiveConnection(connection, 5);
  return done();
}

class LiveConnectionTest : public LoaderTest {
protected:
  void SetUp() override
  {
    LoaderTest::SetUp();
    m_text = Joined(Lines(FileText(kLog)));
    ASSERT_TRUE(LoadFile(kLog));
  }

  std::unique_ptr<LiveConnection> Connection(const std::string& source, GPSDataArray& track)
  {
    auto parsed = ParseLiveSource(source);
    EXPECT_TRUE(parsed) << source;
    auto connection = std::make_unique<LiveConnection>(*parsed, track, &m_policy);
    connection->SetFirstRetryMs(20);
    connection->OnAppended = [this](int first, int last) { m_announced.emplace_back(first, last); };
    return connection;
  }

  // Reads the source until it gave the bytes expected (or a few seconds passed), then stops;
  // false when it could not be opened.
  bool ReadLive(const std::string& source, size_t bytes, FILE* recording = nullptr)
  {
    auto connection = Connection(source, m_live);
    if (recording != nullptr)
      connection->RecordTo(recording, "the recording");
    if (!connection->Start()) {
      m_error = connection->Error();
      return false;
    }
    StepUntil(*connection, [&] { return connection->BytesRead() >= bytes; });
    connection->Stop();
    m_recordingError = connection->RecordingError();
    EXPECT_EQ(connection->BytesRead(), bytes);
    EXPECT_EQ(connection->Epochs(), m_live.Count());
    EXPECT_EQ(connection->State(), LiveState::Stopped);
    return true;
  }

  // The live track holds the loaded one's records, each announced once, in order.
  void ExpectSameRecords()
  {
    ASSERT_GT(m_track.Count(), 50);
    EXPECT_EQ(RecordsText(m_live), RecordsText(m_track));
    int next = 0;
    for (const auto& [first, last] : m_announced) {
      EXPECT_EQ(first, next);
      next = last + 1;
    }
    EXPECT_EQ(next, m_live.Count());
  }

  NmeaLoadPolicy m_policy{m_settings};
  std::string m_text;
  GPSDataArray m_live;
  std::vector<std::pair<int, int>> m_announced;
  std::string m_error;
  std::string m_recordingError;
  TempFolder m_folder;
};

TEST_F(LiveConnectionTest, TcpGivesTheRecordsOfTheFileAndRecordsItsBytes)
{
  loopback::TcpFeed feed({m_text});
  const std::string recordingPath = m_folder.File("tcp.nmea");
  FILE* recording = fopen(recordingPath.c_str(), "wb");
  ASSERT_TRUE(ReadLive("tcp://127.0.0.1:" + std::to_string(feed.Port()), m_text.size(), recording));
  fclose(recording);
  ExpectSameRecords();
  EXPECT_TRUE(FileText(recordingPath) == m_text);
}

TEST_F(LiveConnectionTest, GpsdIsAskedForNmeaAndItsJsonIsSkipped)
{
  const std::string relayed = AsGpsdRelays(m_text);
  loopback::TcpFeed feed({relayed}, "?WATCH={\"enable\":true,\"nmea\":true}\n");
  const std::string recordingPath = m_folder.File("gpsd.nmea");
  FILE* recording = fopen(recordingPath.c_str(), "wb");
  ASSERT_TRUE(ReadLive("gpsd://127.0.0.1:" + std::to_string(feed.Port()), relayed.size(), recording));
  fclose(recording);
  ExpectSameRecords();
  EXPECT_TRUE(FileText(recordingPath) == m_text);
}

// A report cut by the drop ends with it: the next connection's lines are read.
TEST_F(LiveConnectionTest, GpsdDroppedWithinAReportIsOpenedAgain)
{
  const size_t half = m_text.find('\n', m_text.size() / 2) + 1;
  const std::string first = AsGpsdRelays(m_text.substr(0, half)) + "{\"class\":\"TPV\",";
  // Without the version report first: NMEA comes at once.
  std::string second = AsGpsdRelays(m_text.substr(half));
  second.erase(0, second.find('\n') + 1);
  loopback::TcpFeed feed({first, second}, "?WATCH={\"enable\":true,\"nmea\":true}\n");
  char* recorded = nullptr;
  size_t recordedSize = 0;
  FILE* recording = open_memstream(&recorded, &recordedSize);
  ASSERT_TRUE(ReadLive("gpsd://127.0.0.1:" + std::to_string(feed.Port()), first.size() + second.size(), recording));
  fclose(recording);
  ExpectSameRecords();
  EXPECT_TRUE(std::string(recorded, recordedSize) == m_text);
  free(recorded);
}

// A datagram of no bytes between the others is no end of the source.
TEST_F(LiveConnectionTest, UdpDatagramsGiveTheRecordsOfTheFile)
{
  const int port = loopback::FreePort(SOCK_DGRAM);
  std::vector<std::string> datagrams = Lines(m_text);
  datagrams.insert(datagrams.begin() + 5, "");
  loopback::UdpFeed feed(port, datagrams);
  ASSERT_TRUE(ReadLive("udp://:" + std::to_string(port), m_text.size()));
  ExpectSameRecords();
  EXPECT_FALSE(m_log.Has("Live source udp://:" + std::to_string(port) + " dropped: reconnecting in 0.02 s"));
}

TEST_F(LiveConnectionTest, PseudoTerminalAsASerialPortGivesTheRecordsOfTheFile)
{
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  auto connection = Connection("serial:" + std::string(ttyname(slave)) + "?baud=115200", m_live);
  close(slave);
  ASSERT_TRUE(connection->Start()) << connection->Error();
  // Opened raw: no byte is changed on the way.
  FeedPty(master, m_text, *connection);
  connection->Stop();
  close(master);
  EXPECT_EQ(connection->BytesRead(), m_text.size());
  ExpectSameRecords();
  EXPECT_TRUE(connection->LastFixAt().has_value());
}

TEST_F(LiveConnectionTest, ADroppedConnectionIsOpenedAgainAndKeepsTheRecords)
{
  const size_t half = m_text.find('\n', m_text.size() / 2) + 1;
  loopback::TcpFeed feed({m_text.substr(0, half), m_text.substr(half)});
  const std::string source = "tcp://127.0.0.1:" + std::to_string(feed.Port());
  ASSERT_TRUE(ReadLive(source, m_text.size()));
  ExpectSameRecords();
  EXPECT_EQ(feed.Connections(), 2);
  EXPECT_TRUE(m_log.Has("Live source " + source + " dropped: reconnecting in 0.02 s"));
  EXPECT_TRUE(m_log.Has("Live source " + source + " reconnected"));
}

// The port is found again through a link, as a receiver's port is by its name in
// /dev/serial/by-id once it is plugged in again.
TEST_F(LiveConnectionTest, AClosedPseudoTerminalIsOpenedAgainAndKeepsTheRecords)
{
  const size_t half = m_text.find('\n', m_text.size() / 2) + 1;
  const std::string link = m_folder.File("receiver");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(symlink(ttyname(slave), link.c_str()), 0);
  close(slave);
  auto connection = Connection("serial:" + link + "?baud=115200", m_live);
  std::vector<LiveState> states;
  connection->OnStateChanged = [&](LiveState state) { states.push_back(state); };
  ASSERT_TRUE(connection->Start()) << connection->Error();
  FeedPty(master, m_text.substr(0, half), *connection);
  close(master);
  ASSERT_TRUE(StepUntil(*connection, [&] { return connection->State() == LiveState::Reconnecting; }));
  EXPECT_EQ(connection->Descriptor(), -1);
  EXPECT_GT(connection->TimerDueMs(), -1);

  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  unlink(link.c_str());
  ASSERT_EQ(symlink(ttyname(slave), link.c_str()), 0);
  close(slave);
  ASSERT_TRUE(StepUntil(*connection, [&] { return connection->State() == LiveState::Connected; }));
  FeedPty(master, m_text.substr(half), *connection);
  connection->Stop();
  close(master);
  ExpectSameRecords();
  const std::vector<LiveState> expected = {LiveState::Connected, LiveState::Reconnecting, LiveState::Connected,
                                           LiveState::Stopped};
  EXPECT_EQ(states, expected);
  const std::string source = "serial:" + link + "?baud=115200";
  EXPECT_TRUE(m_log.Has("Live source " + source + " dropped: reconnecting in 0.02 s"));
  EXPECT_TRUE(m_log.Has("Live source " + source + " reconnected"));
}

// Every cut of a few epochs' lines, with CR LF, LF and CR ends, reaches the connection as two
// reads; each gives the records of the whole and records exactly the bytes sent.
TEST_F(LiveConnectionTest, LinesCutAtEveryByteGiveTheRecordsAndTheBytesSent)
{
  const std::vector<std::string> lines = SentenceLines(m_text);
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string piece;
  for (size_t i = 0; i < 24; ++i)
    piece += lines[i].substr(0, lines[i].size() - 2) + ends[i % 3];
  const std::string piecePath = m_folder.File("piece.nmea");
  std::ofstream(piecePath, std::ios::binary) << piece;
  ASSERT_TRUE(LoadFile(piecePath));
  ASSERT_GE(m_track.Count(), 2);
  const std::string expected = RecordsText(m_track);

  loopback::Listener listener;
  for (size_t cut = 1; cut < piece.size(); ++cut) {
    GPSDataArray live;
    char* recorded = nullptr;
    size_t recordedSize = 0;
    FILE* recording = open_memstream(&recorded, &recordedSize);
    auto connection = Connection(listener.Source(), live);
    connection->RecordTo(recording, "memory");
    ASSERT_TRUE(connection->Start());
    const int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    SendAll(fd, piece.substr(0, cut));
    StepUntil(*connection, [&] { return connection->BytesRead() == cut; });
    SendAll(fd, piece.substr(cut));
    StepUntil(*connection, [&] { return connection->BytesRead() == piece.size(); });
    connection->Stop();
    close(fd);
    fclose(recording);
    EXPECT_EQ(RecordsText(live), expected) << "cut at " << cut;
    EXPECT_EQ(std::string(recorded, recordedSize), piece) << "cut at " << cut;
    free(recorded);
  }
}

// What was read when the reading stops is used: the last line, still without its end, too.
TEST_F(LiveConnectionTest, StopTakesEveryByteRead)
{
  const std::string text = m_text.substr(0, m_text.find('\r', m_text.size() / 3));
  const std::string textPath = m_folder.File("cut.nmea");
  std::ofstream(textPath, std::ios::binary) << text;
  ASSERT_TRUE(LoadFile(textPath));
  loopback::TcpFeed feed({text});
  char* recorded = nullptr;
  size_t recordedSize = 0;
  FILE* recording = open_memstream(&recorded, &recordedSize);
  ASSERT_TRUE(ReadLive("tcp://127.0.0.1:" + std::to_string(feed.Port()), text.size(), recording));
  fclose(recording);
  EXPECT_EQ(RecordsText(m_live), RecordsText(m_track));
  EXPECT_TRUE(std::string(recorded, recordedSize) == text);
  free(recorded);
}

// Each epoch is announced when the line after its last, in the parser's own view, is not yet
// sent (never sooner: no epoch is cut short). Where the receiver ends its epochs alike, every
// epoch is announced as its last line comes, once a few epochs with a time taught how they
// end. The others are a receiver losing its fix half-way (epochs without a time, told apart
// only by what follows them), one changing its talker (after which no epoch is ended early)
// and one that sends its date every other epoch.
TEST_F(LiveConnectionTest, EpochsAreAnnouncedAsTheirLastSentenceComesAndNeverBefore)
{
  struct Case {
    const char* log;
    bool endsAlike;
  };
  const Case cases[] = {
      {"ublox-8.log", true},     {"ublox-neo-m9n-nmea.log", true}, {"telit-he910.log", true},
      {"st-teseo-liv3f.log", true}, {"haicom-305N.log", true},    {"quectel-eg25-g.log", false},
      {"nmea-rtk.log", false},   {"hemi.log", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const std::vector<std::string> lines = SentenceLines(FileText(kDataDir + c.log));
    // The records the parser alone has after each line, and after the end.
    GPSDataArray parsed;
    NmeaTrackBuilder builder(parsed, &m_policy);
    std::vector<int> parsedAfter;
    for (const std::string& line : lines) {
      const std::string sentence = SentenceText(line.substr(0, line.size() - 2).c_str());
      builder.AddLine(sentence.c_str(), sentence.size());
      parsedAfter.push_back(parsed.Count());
    }
    builder.Finish();
    parsedAfter.push_back(parsed.Count());

    GPSDataArray live;
    loopback::Listener listener;
    auto connection = Connection(listener.Source(), live);
    ASSERT_TRUE(connection->Start());
    const int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    int sooner = 0;
    std::optional<int> firstOnTime; // the first epoch announced as its last line came
    int lateAfter = 0;              // epochs announced late after it
    for (size_t i = 0; i < lines.size(); ++i) {
      SendAll(fd, lines[i]);
      const uint64_t sent = connection->BytesRead() + lines[i].size();
      ASSERT_TRUE(StepUntil(*connection, [&] { return connection->BytesRead() == sent; }));
      // After the last line Stop ends the epoch: the log may end within one.
      if (i + 1 == lines.size())
        break;
      const int ended = parsedAfter[i + 1];
      sooner += live.Count() > ended;
      if (!firstOnTime && ended > parsedAfter[i] && live.Count() == ended)
        firstOnTime = parsedAfter[i];
      lateAfter += firstOnTime && live.Count() < ended;
    }
    connection->Stop();
    close(fd);
    EXPECT_EQ(sooner, 0);
    EXPECT_EQ(RecordsText(live), RecordsText(parsed));
    if (!c.endsAlike)
      continue;
    int firstTimed = 0;
    while (firstTimed < parsed.Count() && parsed.Record(firstTimed)->Time == 0)
      ++firstTimed;
    ASSERT_TRUE(firstOnTime.has_value());
    // Learnt from the epochs before; the first of a log may begin half-way.
    EXPECT_LE(*firstOnTime, firstTimed + EpochEndLearner::kEpochsToLearn + 1);
    EXPECT_EQ(lateAfter, 0);
  }
}

TEST_F(LiveConnectionTest, AWriteErrorStopsTheRecordingOnceButNotTheReading)
{
  loopback::TcpFeed feed({m_text});
  // A full disk, as a small tmpfs would be, without the rights to mount one.
  FILE* full = fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  ASSERT_TRUE(ReadLive("tcp://127.0.0.1:" + std::to_string(feed.Port()), m_text.size(), full));
  fclose(full);
  ExpectSameRecords();
  EXPECT_EQ(m_recordingError, "Recording to the recording stopped: No space left on device");
  EXPECT_EQ(std::count(m_log.lines.begin(), m_log.lines.end(), m_recordingError), 1);
}

// A listener whose queue is full takes no more connections for a while: the connection is in
// flight, the caller is not held up, and its time-out ends it.
TEST_F(LiveConnectionTest, ATcpConnectionIsMadeWithoutWaitingAndTimesOut)
{
  loopback::Listener listener(0);
  const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const sockaddr_in address = loopback::LocalAddress(listener.Port());
  connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  auto connection = Connection(listener.Source(), m_live);
  connection->SetConnectTimeoutMs(100);
  std::vector<LiveState> states;
  connection->OnStateChanged = [&](LiveState state) { states.push_back(state); };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(connection->Start());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(connection->State(), LiveState::Connecting);
  EXPECT_TRUE(connection->AwaitsWritable());
  EXPECT_GE(connection->Descriptor(), 0);
  EXPECT_GT(connection->TimerDueMs(), 0);
  EXPECT_LE(connection->TimerDueMs(), 100);
  ASSERT_TRUE(StepUntil(*connection, [&] { return connection->State() == LiveState::Stopped; }));
  EXPECT_EQ(connection->Error(), "Cannot connect to " + listener.Source() + ": Connection timed out");
  EXPECT_EQ(connection->Descriptor(), -1);
  EXPECT_EQ(connection->TimerDueMs(), -1);
  const std::vector<LiveState> expected = {LiveState::Connecting, LiveState::Stopped};
  EXPECT_EQ(states, expected);
  close(filler);
}

// Once the full queue frees, the connection in flight is made and read.
TEST_F(LiveConnectionTest, ATcpConnectionInFlightIsMadeWhenTheServerAnswers)
{
  loopback::Listener listener(0);
  const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const sockaddr_in address = loopback::LocalAddress(listener.Port());
  connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  auto connection = Connection(listener.Source(), m_live);
  ASSERT_TRUE(connection->Start());
  ASSERT_EQ(connection->State(), LiveState::Connecting);
  close(listener.Accept());
  ASSERT_TRUE(StepUntil(*connection, [&] { return connection->State() == LiveState::Connected; }));
  EXPECT_FALSE(connection->AwaitsWritable());
  const int fd = listener.Accept();
  SendAll(fd, m_text);
  ASSERT_TRUE(StepUntil(*connection, [&] { return connection->BytesRead() == m_text.size(); }));
  connection->Stop();
  close(fd);
  close(filler);
  ExpectSameRecords();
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
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(loopback::FreePort(SOCK_STREAM));
  const std::pair<std::string, std::string> cases[] = {
      {"serial:/dev/trackel-no-such-port", "No such serial port: /dev/trackel-no-such-port"},
      {refused, "Cannot connect to " + refused + ": Connection refused"},
  };
  for (const auto& [text, message] : cases) {
    GPSDataArray track;
    LiveConnection connection(*ParseLiveSource(text), track, nullptr);
    EXPECT_FALSE(connection.Start()) << text;
    EXPECT_EQ(connection.Error(), message);
    EXPECT_EQ(connection.State(), LiveState::Stopped);
    EXPECT_EQ(connection.Descriptor(), -1);
  }
}

TEST(LiveSource, RecordingsAreNamedAfterTheSourceAndTheLocalTime)
{
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 15;
  time.tm_hour = 9;
  time.tm_min = 30;
  time.tm_sec = 5;
  const std::pair<const char*, const char*> cases[] = {
      {"serial:/dev/ttyACM0?baud=115200", "ttyACM0-20261215-093005.nmea"},
      {"serial:/dev/serial/by-id/usb-u:blox GNSS", "usb-u-blox-GNSS-20261215-093005.nmea"},
      {"tcp://127.0.0.1:10110", "tcp-127.0.0.1-10110-20261215-093005.nmea"},
      {"udp://:10110", "udp-10110-20261215-093005.nmea"},
      {"gpsd://", "gpsd-localhost-2947-20261215-093005.nmea"},
  };
  for (const auto& [text, name] : cases)
    EXPECT_EQ(RecordingFileName(*ParseLiveSource(text), time), name) << text;
}

} // namespace
