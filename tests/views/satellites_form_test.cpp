// The satellites window: follows the current record, steps through the records for every view,
// plays the log at its own time and keeps its speed.

#include "app/app_test_util.h"
#include "common/scoped_global.h"
#include "common/temp_folder.h"
#include "gps/nmea_test_util.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/gps_data_array.h"
#include "views/list_form.h"
#include "views/satellites_form.h"
#include "views/sky_view.h"

#include "controls/bk_list.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Epochs one second apart from 12:00:00; every other one brings new satellites.
std::vector<std::string> Epochs(int count)
{
  std::vector<std::string> bodies;
  for (int i = 0; i < count; ++i) {
    char time[16];
    // The minutes and seconds come from the epoch number: epoch 75 gives 1 and 15, so its time is
    // 120115.
    snprintf(time, sizeof time, "12%02d%02d", i / 60, i % 60);
    bodies.push_back(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,04,0.9,545.4,M,,M,,");
    bodies.push_back("GPGSA,A,3,05,07,09,,,,,,,,,,1.5,0.9,1.2");
    if (i % 2 == 0)
      bodies.push_back("GPGSV,1,1,03,05," + std::to_string(10 + i % 80) + ",100,30,07,50,200,41,09,20,300,");
  }
  return bodies;
}

class SatellitesFormTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Pins the zone so the times in the titles come out the same on every machine.
    nmea_test::SetZone("UTC");
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }
  void TearDown() override
  {
    // The form is destroyed before the storage is detached from the settings it was given.
    form.reset();
    settings.SetStorage(nullptr);
  }

  TSatellitesForm& Open()
  {
    // Assigning to the pointer destroys any form opened before, so a test may call Open again to
    // get a fresh window.
    form = std::make_unique<TSatellitesForm>(track, settings);
    form->show();
    return *form;
  }
  void Load(int epochs)
  {
    nmea_test::BuildTrack(track, Epochs(epochs));
    // NotifyChanged announces the track as a whole new log, as loading a file does; the live tests
    // use NotifyAppended instead.
    track.NotifyChanged();
  }
  std::string Title() const { return form->View()->Scene().Title; }

  HCfgStorage storage;
  HStorageLink settings;
  GPSDataArray track;
  TempFolder folder;
  std::unique_ptr<TSatellitesForm> form;
};

TEST_F(SatellitesFormTest, WithoutATrackItSaysSo)
{
  Open();
  EXPECT_EQ(form->CurrentIndex(), -1);
  EXPECT_EQ(form->View()->Scene().Message, "No track loaded");
  QTest::keyClick(form.get(), Qt::Key_Right); // nothing to step to
  EXPECT_EQ(form->CurrentIndex(), -1);
}

TEST_F(SatellitesFormTest, ShowsTheFirstRecordWithSatellitesAndFollowsTheCurrentRecord)
{
  Open();
  Load(5);
  EXPECT_EQ(form->CurrentIndex(), 0);
  // rfind from position 0 is a starts-with check: the title goes on past the record number.
  EXPECT_EQ(Title().rfind("Record 1 of 5", 0), 0u);
  track.SelectRecord(3);
  EXPECT_EQ(form->CurrentIndex(), 3);
  EXPECT_EQ(Title().rfind("Record 4 of 5", 0), 0u);
  // Epoch 3 is odd and has no GSV of its own, yet three satellites are expected in its scene.
  EXPECT_EQ(form->View()->Scene().Satellites.size(), 3u);
}

TEST_F(SatellitesFormTest, ANewWindowOpensAtTheCurrentRecord)
{
  Load(5);
  track.SelectRecord(3);
  Open();
  EXPECT_EQ(form->CurrentIndex(), 3);
  EXPECT_EQ(Title().rfind("Record 4 of 5", 0), 0u);
}

TEST_F(SatellitesFormTest, KeysMoveTheCurrentRecordOfATableWindow)
{
  Load(100);
  TListForm table(track, settings);
  table.show();
  Open();
  struct Step {
    Qt::Key key;
    int expected;
  };
  // A page is 60 records: PageDown from 1 gives 61, the next would give 121 and stops at the last,
  // 99; Left at 0 stays 0; PageUp from 99 gives 39.
  const Step steps[] = {{Qt::Key_Right, 1},   {Qt::Key_Right, 2},     {Qt::Key_Left, 1},
                        {Qt::Key_PageDown, 61}, {Qt::Key_PageDown, 99}, {Qt::Key_Home, 0},
                        {Qt::Key_Left, 0},    {Qt::Key_End, 99},      {Qt::Key_PageUp, 39}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.expected);
    QTest::keyClick(form.get(), step.key);
    EXPECT_EQ(form->CurrentIndex(), step.expected);
    // The table follows each key, so the keys move the track's shared current record, not a
    // position of the window's own.
    EXPECT_EQ(table.list->ItemIndex(), step.expected);
  }
}

// A live source's epochs, appended one at a time to the window's track and announced.
class SatellitesLiveTest : public SatellitesFormTest {
protected:
  void SetUp() override
  {
    SatellitesFormTest::SetUp();
    // The source holds ten epochs; Arrive copies them from it one at a time.
    nmea_test::BuildTrack(source, Epochs(10));
  }
  void Arrive(int epochs)
  {
    for (int n = 0; n < epochs; ++n) {
      // The track's count is the index of the next source record to copy, so all arrivals between
      // two clears must stay within the source's ten.
      const int index = track.Count();
      track.Append(*source.Record(index), source.Satellites(index));
      // One announcement per appended record, the way a live source reports them.
      track.NotifyAppended(index);
    }
  }

  GPSDataArray source;
};

TEST_F(SatellitesLiveTest, ShowsTheNewestRecordWithoutMovingTheOtherViews)
{
  Open();
  EXPECT_TRUE(form->IsLive());
  EXPECT_TRUE(form->btnLive->isChecked());
  Arrive(5);
  EXPECT_EQ(form->CurrentIndex(), 4);
  EXPECT_EQ(Title().rfind("Record 5 of 5", 0), 0u);
  EXPECT_EQ(form->View()->Scene().Satellites.size(), 3u);
  // Following the newest record does not make it the track's current record.
  EXPECT_EQ(track.CurrentRecord(), -1);
  // Another view making the newest record current leaves the window following.
  track.SelectRecord(4);
  Arrive(1);
  EXPECT_EQ(form->CurrentIndex(), 5);
}

TEST_F(SatellitesLiveTest, SteppingBackStaysThereAndLiveReturnsToTheNewest)
{
  // Three ways to leave the newest record: stepping with a key, another view selecting a record,
  // and unchecking Live.
  const std::vector<std::pair<const char*, std::function<void(TSatellitesForm&)>>> stepsBack = {
      {"Left key", [](TSatellitesForm& f) { QTest::keyClick(&f, Qt::Key_Left); }},
      {"another view", [this](TSatellitesForm&) { track.SelectRecord(3); }},
      {"Live unchecked", [](TSatellitesForm& f) { f.btnLive->click(); }},
  };
  for (const auto& [name, stepBack] : stepsBack) {
    SCOPED_TRACE(name);
    // Each round starts from an empty track and a fresh window, so 5, 2 and 1 arrivals keep it at
    // 8 of the 10 source records.
    track.Clear();
    track.NotifyChanged();
    Open();
    Arrive(5);
    stepBack(*form);
    const int shown = form->CurrentIndex();
    // Left shows record 3, the other view selects 3, and unchecking Live stays on 4, so every case
    // is at or before the newest.
    EXPECT_LE(shown, 4);
    EXPECT_FALSE(form->btnLive->isChecked());
    Arrive(2);
    // Records still arrive: the title counts 7 while the window stays on the record it showed.
    EXPECT_EQ(form->CurrentIndex(), shown);
    EXPECT_EQ(Title().rfind("Record " + std::to_string(shown + 1) + " of 7", 0), 0u);

    form->btnLive->click();
    EXPECT_TRUE(form->IsLive());
    // Checking Live again jumps to the newest of the 7 records, index 6, and the next arrival is
    // followed.
    EXPECT_EQ(form->CurrentIndex(), 6);
    Arrive(1);
    EXPECT_EQ(form->CurrentIndex(), 7);
  }
}

// A log loaded from a file is not followed: nothing will arrive.
TEST_F(SatellitesFormTest, ALoadedLogIsNotFollowed)
{
  Open();
  Load(5);
  EXPECT_FALSE(form->IsLive());
  EXPECT_FALSE(form->btnLive->isChecked());
}

TEST_F(SatellitesFormTest, PlayStepsAtTheLogsTimeAndStopsAtTheLastRecord)
{
  Load(30);
  Open();
  form->SetPlaying(true);
  EXPECT_TRUE(form->IsPlaying());
  EXPECT_EQ(form->btnPlay->text(), "Pause");
  // At 1x a second of log takes 1000 ms, so 999 ms leaves record 0 and one more millisecond steps
  // to 1.
  form->PlayFor(999); // records are a second apart
  EXPECT_EQ(form->CurrentIndex(), 0);
  form->PlayFor(1);
  EXPECT_EQ(form->CurrentIndex(), 1);
  form->cbSpeed->setCurrentIndex(1); // 10x
  form->PlayFor(250);
  // At 10x, 250 ms plays 2.5 s of log: two records, from 1 to 3.
  EXPECT_EQ(form->CurrentIndex(), 3);
  form->cbSpeed->setCurrentIndex(2); // 100x
  form->PlayFor(200);
  // At 100x, 200 ms plays 20 s of log, twenty records, from 3 to 23.
  EXPECT_EQ(form->CurrentIndex(), 23);
  form->PlayFor(60000);
  // A minute at 100x would pass the end: playing stops at the last record, 29, and the button
  // reads Play again.
  EXPECT_EQ(form->CurrentIndex(), 29);
  EXPECT_FALSE(form->IsPlaying());
  EXPECT_EQ(form->btnPlay->text(), "Play");
  form->SetPlaying(true); // at the last record there is nothing to play
  EXPECT_FALSE(form->IsPlaying());
}

TEST_F(SatellitesFormTest, PlayRunsOnItsTimer)
{
  Load(3);
  Open();
  form->cbSpeed->setCurrentIndex(2);
  form->btnPlay->click();
  EXPECT_TRUE(form->IsPlaying());
  // At 100x the two one-second steps need about 20 ms of timer time, well within the 2000 ms wait.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->IsPlaying(); }, 2000));
  EXPECT_EQ(form->CurrentIndex(), 2);
}

TEST_F(SatellitesFormTest, AnUnchangedSceneIsNotRepainted)
{
  Load(4);
  Open();
  // SceneChanges counts the scenes the view took; a scene equal to the one shown must not add to
  // it.
  const int changes = form->View()->SceneChanges();
  track.NotifyFilterChanged(); // the same verdicts
  track.SelectRecord(0);       // the record shown
  EXPECT_EQ(form->View()->SceneChanges(), changes);
  track.SelectRecord(1);
  EXPECT_EQ(form->View()->SceneChanges(), changes + 1);
}

TEST_F(SatellitesFormTest, SpeedIsStoredWhenTheWindowCloses)
{
  Open();
  form->cbSpeed->setCurrentIndex(2);
  form->close();
  // The combo's index is stored, not the speed: index 2 is read back as 100x.
  EXPECT_EQ(settings.ReadInt("Satellites/Speed", 0), 2);
  Open();
  EXPECT_EQ(form->Speed(), 100);
}

TEST_F(SatellitesFormTest, ANewWindowTakesThePlacementOfTheLastOneClosed)
{
  QMdiArea area;
  area.resize(1000, 800);
  area.show();
  const auto openInArea = [&] {
    // Each frame deletes itself with its form on close, so the second window opens only after the
    // first has been destroyed.
    QMdiSubWindow* frame = area.addSubWindow(new TSatellitesForm(track, settings));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    return frame;
  };
  QMdiSubWindow* first = openInArea();
  first->setGeometry(120, 90, 500, 360);
  first->close();
  QMdiSubWindow* second = openInArea();
  EXPECT_EQ(second->geometry(), QRect(120, 90, 500, 360));
}

TEST_F(SatellitesFormTest, PictureIsWhatTheViewShows)
{
  Load(2);
  Open();
  form->resize(640, 400);
  const QImage picture = form->Picture();
  EXPECT_EQ(picture.size(), form->View()->size());
  // The grab is converted to the picture's format so that the pixels are compared, not the image
  // formats.
  EXPECT_EQ(picture, form->View()->grab().toImage().convertToFormat(picture.format()));

  const std::string file = folder.File("sky.png");
  ASSERT_TRUE(form->SavePicture(QString::fromStdString(file)));
  EXPECT_EQ(QImage(QString::fromStdString(file)).convertToFormat(picture.format()), picture);
  // A successful save stores the folder of the file as the last path.
  EXPECT_EQ(settings.ReadString("LastPath", ""), folder.Path());
}

// 16777215 pixels square, the largest a widget can be: more than any memory holds.
TEST_F(SatellitesFormTest, APictureThatMemoryCannotHoldIsSaidToBeOutOfMemory)
{
  ScriptedPrompt prompt;
  // The prompt is swapped by hand and put back before the checks, so the errors are read from the
  // scripted prompt alone.
  Prompt* previousPrompt = SetPrompt(&prompt);
  Load(2);
  Open();
  // QWIDGETSIZE_MAX in both directions is the largest size a widget can be set to.
  form->View()->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const std::string file = folder.File("sky.png");
  EXPECT_FALSE(form->SavePicture(QString::fromStdString(file)));
  SetPrompt(previousPrompt);
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Error...|Error save data\nFile: " + file +
                                                     "\nError: Out of memory: the picture is too large"}));
  // A failed save leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The picture is written as the track files are: a pipe without a reader fails at once and
// stays a pipe.
TEST_F(SatellitesFormTest, APictureIntoAPipeWithoutAReaderFailsAtOnce)
{
  ScriptedPrompt prompt;
  const ScopedGlobal<Prompt*> scriptedPrompt(SetPrompt, &prompt);
  Load(2);
  Open();
  const std::string pipe = folder.File("pipe");
  // mkfifo creates a named pipe with mode 0600 that nobody opens for reading.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(form->SavePicture(QString::fromStdString(pipe)));
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Error...|Error save data\nFile: " + pipe +
                                                     "\nError: No reader on the pipe"}));
  // The failed write must not replace the pipe with a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

} // namespace
