// The main window reading a receiver on 127.0.0.1: the track grows as epochs arrive, the
// views open on the first ones, the status bar tells the state, and the recording, loaded
// again, gives the track the live view had.

#include "app_test_util.h"

#include "app/live_session.h"

#include "common/loopback_feed.h"
#include "gps/nmea_loader.h"
#include "views/satellites_form.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <regex>

namespace {

// The feed's bytes and the expected track both come from this one log.
const std::string kLog = NmeaLog("quectel-eg25-g.log");

// The records' times, positions and satellite counts, which a track read twice must share.
void ExpectSameTrack(const GPSDataArray& got, const GPSDataArray& wanted)
{
  // ASSERT stops at the first differing record and returns only from this helper. Both tracks are
  // parsed from the same text, so positions are compared exactly.
  ASSERT_EQ(got.Count(), wanted.Count());
  for (int i = 0; i < wanted.Count(); ++i) {
    ASSERT_EQ(got.Record(i)->Time, wanted.Record(i)->Time) << i;
    ASSERT_EQ(got.Record(i)->GGA.Lat, wanted.Record(i)->GGA.Lat) << i;
    ASSERT_EQ(got.Record(i)->GGA.Lon, wanted.Record(i)->GGA.Lon) << i;
    ASSERT_EQ(got.Satellites(i).size(), wanted.Satellites(i).size()) << i;
  }
}

class MainFormLiveTest : public MainFormTest {
protected:
  void SetUp() override
  {
    // Base setup runs first, then Start, so the window exists before its settings are written.
    MainFormTest::SetUp();
    m_text = FileText(kLog);
    Start();
    // Recordings go under the temporary folder, where the tests can list them.
    window->Settings().WriteString("Live/RecordFolder", folder.File("recordings").c_str());
    // The expected track is loaded with a policy built from the window's own settings.
    NmeaLoadPolicy policy(window->Settings());
    ASSERT_TRUE(LoadNMEAFile(policy, m_loaded, kLog.c_str()));
    ASSERT_GT(m_loaded.Count(), 50);
  }

  std::vector<std::string> Recordings() const
  {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("recordings")))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::string m_text;
  GPSDataArray m_loaded;
};

TEST_F(MainFormLiveTest, TheTrackGrowsTheViewsOpenAndTheRecordingLoadsAsTheLiveTrack)
{
  // The feed serves the log text on a loopback port it picks, read back through Port().
  loopback::TcpFeed feed({m_text});
  const std::string source = "tcp://127.0.0.1:" + std::to_string(feed.Port());
  ASSERT_TRUE(window->ConnectTo(QString::fromStdString(source)));
  EXPECT_EQ(window->windowTitle().toStdString(), "Trackel: [" + source + "] (live)");
  // The last epoch ends only when the source stops: everything before it comes as it arrives.
  ASSERT_TRUE(QTest::qWaitFor([&] { return track.Count() >= m_loaded.Count() - 1; }, 10000));
  const QList<QMdiSubWindow*> children = window->MdiArea()->subWindowList();
  // The satellites window is taken as the fourth child, in the order the views opened.
  ASSERT_EQ(children.size(), 4) << "table, graph, path, satellites";
  auto* satellites = qobject_cast<TSatellitesForm*>(children[3]->widget());
  ASSERT_NE(satellites, nullptr);
  EXPECT_TRUE(satellites->IsLive()) << "the satellites window follows the newest epoch";
  // A satellites window opened later during the session also follows the newest epoch.
  EXPECT_TRUE(static_cast<TSatellitesForm*>(window->NewSatellitesWindow())->IsLive());
  // The status line follows twice a second.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->LiveStatus()->text().contains("| 0 epochs"); }, 3000));
  const std::string status = window->LiveStatus()->text().toStdString();
  // Expected status: source, state, kilobytes, epochs, then either the age of the last fix or "no
  // fix yet", and the Good count out of a total.
  EXPECT_TRUE(std::regex_search(status, std::regex("^" + source + ": connected \\| \\d+ KB \\| \\d+ epochs \\| "
                                                                    "(last fix [0-9.]+ s ago|no fix yet) \\| Good \\d+ of \\d+")))
      << status;

  // Disconnecting ends the source, which closes the last epoch, so the whole log is now in the
  // track.
  window->mnuDisconnectClick();
  ExpectSameTrack(track, m_loaded);
  EXPECT_NE(window->LiveStatus()->text().indexOf(": stopped |"), -1) << window->LiveStatus()->text().toStdString();
  EXPECT_FALSE(window->mnuDisconnect->isEnabled());

  const std::vector<std::string> recordings = Recordings();
  ASSERT_EQ(recordings.size(), 1u);
  const std::string port = std::to_string(feed.Port());
  // The name joins the source's parts with hyphens, then two digit groups of eight and six, and
  // ends in .nmea.
  EXPECT_TRUE(std::regex_match(recordings[0], std::regex("tcp-127\\.0\\.0\\.1-" + port + "-\\d{8}-\\d{6}\\.nmea")))
      << recordings[0];
  const std::string recording = folder.File("recordings/" + recordings[0]);
  // Byte equality: the recording holds exactly what was sent.
  EXPECT_TRUE(FileText(recording) == m_text) << "the recording holds the bytes received";
  GPSDataArray reopened;
  NmeaLoadPolicy policy(window->Settings());
  ASSERT_TRUE(LoadNMEAFile(policy, reopened, recording.c_str()));
  // Loading the recording must rebuild the track the live view held.
  ExpectSameTrack(reopened, track);
}

TEST_F(MainFormLiveTest, WithoutRecordingNothingIsWritten)
{
  // Recording is switched off before connecting.
  window->Settings().WriteBool("Live/Record", false);
  loopback::TcpFeed feed({m_text});
  ASSERT_TRUE(window->ConnectTo(QString("tcp://127.0.0.1:%1").arg(feed.Port())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return track.Count() > 10; }, 10000));
  window->mnuDisconnectClick();
  // Not even the recordings folder is created.
  EXPECT_FALSE(std::filesystem::exists(folder.File("recordings")));
  EXPECT_TRUE(window->LiveSession()->RecordingFile().isEmpty());
}

TEST_F(MainFormLiveTest, ASourceThatCannotBeReadSaysWhyAndKeepsTheTrack)
{
  window->LoadFile(QString::fromStdString(kLog));
  const int loaded = track.Count();
  // A free port has nothing listening, so connecting to it is refused.
  const int closedPort = loopback::FreePort(SOCK_STREAM);
  // Three failures: a URL without a host, a refused TCP connect and a missing serial device; each
  // must give exactly one error naming its reason.
  const std::pair<QString, const char*> sources[] = {
      {"tcp://", "Not a live source: tcp://"},
      {QString("tcp://127.0.0.1:%1").arg(closedPort), "Connection refused"},
      {"serial:/dev/trackel-no-such-port?baud=9600", "No such serial port: /dev/trackel-no-such-port"},
  };
  for (const auto& [text, why] : sources) {
    SCOPED_TRACE(text.toStdString());
    prompt.errors.clear();
    EXPECT_FALSE(window->ConnectTo(text));
    ASSERT_EQ(prompt.errors.size(), 1u);
    EXPECT_NE(prompt.errors[0].find(why), std::string::npos) << prompt.errors[0];
  }
  EXPECT_EQ(track.Count(), loaded);
  EXPECT_EQ(window->LiveSession(), nullptr);
  // Either no status label was made, or the status bar is hidden.
  EXPECT_TRUE(window->LiveStatus() == nullptr || window->statusBar()->isHidden()) << "no status of a source never read";
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("recordings"))) << "no empty recording is left";
}

TEST_F(MainFormLiveTest, LoadingALogEndsTheLiveSource)
{
  loopback::TcpFeed feed({m_text});
  ASSERT_TRUE(window->ConnectTo(QString("tcp://127.0.0.1:%1").arg(feed.Port())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return track.Count() > 10; }, 10000));
  // Loading a file during a live session ends the session and disables Disconnect, and the track
  // becomes exactly the file's.
  ASSERT_TRUE(window->LoadFile(QString::fromStdString(kLog)));
  EXPECT_EQ(window->LiveSession(), nullptr);
  EXPECT_FALSE(window->mnuDisconnect->isEnabled());
  ExpectSameTrack(track, m_loaded);
}

} // namespace
