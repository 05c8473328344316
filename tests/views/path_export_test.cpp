// The path window's exports: the OziExplorer file byte for byte, the GPX file read back, the
// picture, "LastPath", the error box, and the main window's Path command.

#include "path_test_util.h"

#include "app/app_test_util.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSpinBox>
#include <QXmlStreamReader>

namespace {

// Fixture for the export tests; the settings, log, prompt, track and temporary folder used below
// are the members it inherits from PathFormTest.
class PathExportTest : public PathFormTest {
protected:
  // The small log's three fixes, all taken when the filter passes them.
  TPathForm& OpenSmallLog()
  {
    TPathForm& path = Open();
    // An interval of 0 turns the distance thinning off, so every fix the filter passes is kept; at
    // the default of 10 m, fixes closer together than that are dropped.
    path.btnInterval->setValue(0);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros can only be used in functions
    // that return void, and this helper returns a reference.
    EXPECT_TRUE(Load(TRACKEL_TEST_DATA_DIR "/export-small.nmea"));
    return path;
  }
};

TEST_F(PathExportTest, OziTrackFileEqualsTheGoldenFileAndRemembersTheFolder)
{
  TPathForm& path = OpenSmallLog();
  // All three counts at 3 show that every fix survived the filter and the thinning, so the
  // byte-for-byte comparison below covers the whole small log.
  ASSERT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 3, Good: 3, All: 3");
  const std::string file = folder.File("small.plt");
  ASSERT_TRUE(path.ExportToFile(TPathForm::ExportKind::OziTrack, QString::fromStdString(file)));
  // The whole text is compared, so any change to number formatting, line endings or header lines
  // in the track file means the golden file must change as well.
  EXPECT_EQ(FileText(file), FileText(TRACKEL_TEST_DATA_DIR "/export-small.plt"));
  // The remembered folder is compared with folder.File(""), which is the folder's path with an
  // empty file name joined on.
  EXPECT_EQ(settings.ReadString("LastPath", ""), folder.File(""));
  // The log line gives the number of points written and the full path of the file.
  EXPECT_TRUE(log.Has("3 track points saved to file: " + file));
  EXPECT_TRUE(prompt.errors.empty());
}

// The GPX file read back with an XML reader: the GPX 1.1 namespace, one track named as the
// OziExplorer one, and the fixes with their altitude and UTC time.
TEST_F(PathExportTest, GpxTrackFileReadsBackAsTheSamePoints)
{
  TPathForm& path = OpenSmallLog();
  const std::string file = folder.File("small.gpx");
  ASSERT_TRUE(path.ExportToFile(TPathForm::ExportKind::GpxTrack, QString::fromStdString(file)));

  QFile gpx(QString::fromStdString(file));
  ASSERT_TRUE(gpx.open(QIODevice::ReadOnly));
  QXmlStreamReader reader(&gpx);
  QStringList names;
  struct Point {
    double lat, lon, ele;
    QString time;
  };
  std::vector<Point> points;
  // Each start element is checked for its namespace, so every element, nested ones included, must
  // be in the GPX 1.1 namespace.
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement)
      continue;
    EXPECT_EQ(reader.namespaceUri().toString(), "http://www.topografix.com/GPX/1/1");
    if (reader.name() == u"gpx") {
      EXPECT_EQ(reader.attributes().value("version").toString(), "1.1");
    } else if (reader.name() == u"name") {
      // Every name element anywhere in the file is collected, so expecting a single entry means
      // nothing but the track carries a name.
      names << reader.readElementText();
    } else if (reader.name() == u"trkpt") {
      // A trkpt starts a point with an altitude of 0 and no time; the ele and time elements that
      // follow fill in points.back(), so they must come after their trkpt.
      points.push_back({reader.attributes().value("lat").toDouble(),
                        reader.attributes().value("lon").toDouble(),
                        0,
                        {}});
    } else if (reader.name() == u"ele") {
      points.back().ele = reader.readElementText().toDouble();
    } else if (reader.name() == u"time") {
      points.back().time = reader.readElementText();
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // The track's name holds the first record's date and time, written as day-month-year.
  EXPECT_EQ(names, QStringList{"Track log - 15-03-2019 12:00:00"});
  ASSERT_EQ(points.size(), 3u);
  // The third time is months after the second, so each point's UTC time has to come from its own
  // record.
  const char* times[] = {"2019-03-15T12:00:00Z", "2019-03-15T12:00:01Z", "2019-12-31T23:59:59Z"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DataGPS& record = *track.Record(i);
    // A tolerance of 1e-7 degree is about a centimetre of latitude, which allows for rounding in
    // the written coordinates.
    EXPECT_NEAR(points[i].lat, record.GGA.Lat, 1e-7);
    EXPECT_NEAR(points[i].lon, record.GGA.Lon, 1e-7);
    // DOUBLE_EQ allows only a few ULPs, so the altitude must be written with enough digits to read
    // back almost exactly.
    EXPECT_DOUBLE_EQ(points[i].ele, record.GGA.Altitude);
    EXPECT_EQ(points[i].time, times[i]);
  }
}

TEST_F(PathExportTest, PictureIsWhatTheWindowShows)
{
  TPathForm& path = OpenSmallLog();
  const std::string file = folder.File("path.png");
  ASSERT_TRUE(path.ExportToFile(TPathForm::ExportKind::Picture, QString::fromStdString(file)));
  const QImage written(QString::fromStdString(file));
  const QImage shown = Picture();
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), shown.size());
  // Both images are converted to RGB32 first, so the pixel format the image file was stored in
  // does not affect the comparison.
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PathExportTest, WriteFailureShowsTheErrorBox)
{
  TPathForm& path = OpenSmallLog();
  // Both track kinds must give the same three-line message, ending in the system's text for a
  // missing folder, both in the box and in the log.
  for (const auto kind : {TPathForm::ExportKind::OziTrack, TPathForm::ExportKind::GpxTrack}) {
    prompt.errors.clear();
    EXPECT_FALSE(path.ExportToFile(kind, "/nonexistent-folder/x.out"));
    EXPECT_EQ(prompt.errors, (std::vector<std::string>{
                                 "Error...|Error save data\nFile: "
                                 "/nonexistent-folder/x.out\nError: No such file or directory"}));
    EXPECT_TRUE(log.Has(
        "Error save data\nFile: /nonexistent-folder/x.out\nError: No such file or directory"));
  }
  prompt.errors.clear();
  // For the picture only the start of the message is checked; the error text after "Error: " is
  // left open.
  EXPECT_FALSE(path.ExportToFile(TPathForm::ExportKind::Picture, "/nonexistent-folder/x.png"));
  ASSERT_EQ(prompt.errors.size(), 1u);
  // rfind with a start position of 0 only matches at position 0, so this is a starts-with test.
  EXPECT_EQ(prompt.errors[0].rfind(
                "Error...|Error save data\nFile: /nonexistent-folder/x.png\nError: ", 0),
            0u);
}

// A paint box and view of 16777215 pixels square, the largest a widget can be: more than any
// memory holds.
TEST_F(PathExportTest, APictureThatMemoryCannotHoldIsSaidToBeOutOfMemory)
{
  TPathForm& path = OpenSmallLog();
  QWidget* box = path.PaintBox();
  // All three widgets are grown so that no ancestor limits the picture's size.
  for (QWidget* widget : {box, box->parentWidget(), box->parentWidget()->parentWidget()}) // and the view
    widget->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const std::string file = folder.File("path.png");
  EXPECT_FALSE(path.ExportToFile(TPathForm::ExportKind::Picture, QString::fromStdString(file)));
  EXPECT_EQ(prompt.errors, (std::vector<std::string>{"Error...|Error save data\nFile: " + file +
                                                     "\nError: Out of memory: the picture is too large"}));
  // A picture that cannot be made must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Every export refuses to replace the log it was made from, under any of its names; the log
// stays as it was.
TEST_F(PathExportTest, NoExportReplacesTheLoadedLog)
{
  // This local name hides the fixture's message log for the rest of this test.
  const std::string log = folder.File("small.nmea");
  std::filesystem::copy_file(TRACKEL_TEST_DATA_DIR "/export-small.nmea", log);
  // A symbolic link and a hard link give the same file two other names, which a comparison of path
  // strings alone would not catch.
  std::filesystem::create_symlink(log, folder.File("link.nmea"));
  std::filesystem::create_hard_link(log, folder.File("hard.nmea"));
  TPathForm& path = Open();
  path.btnInterval->setValue(0);
  ASSERT_TRUE(Load(log));
  for (const auto kind : {TPathForm::ExportKind::OziTrack, TPathForm::ExportKind::GpxTrack, TPathForm::ExportKind::Picture}) {
    for (const std::string& target : {log, folder.File("link.nmea"), folder.File("hard.nmea")}) {
      SCOPED_TRACE(target);
      prompt.errors.clear();
      EXPECT_FALSE(path.ExportToFile(kind, QString::fromStdString(target)));
      EXPECT_EQ(prompt.errors, std::vector<std::string>{"Error...|Error save data\nFile: " + target +
                                                        "\nError: The export would replace the log it was made from"});
    }
  }
  // After nine refused attempts (three kinds, three names each), the log is still byte for byte
  // the copy that was made.
  EXPECT_EQ(FileText(log), FileText(TRACKEL_TEST_DATA_DIR "/export-small.nmea"));
}

// An export into a pipe that nobody reads fails at once instead of freezing the window; the
// picture is written as the track files are, never over the pipe.
TEST_F(PathExportTest, APipeWithoutAReaderFailsAtOnce)
{
  TPathForm& path = OpenSmallLog();
  const std::string pipe = folder.File("pipe");
  // Nobody opens the new pipe for reading, and a blocking open for writing would wait for a
  // reader; the test needs the export to return at once.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const auto kind : {TPathForm::ExportKind::OziTrack, TPathForm::ExportKind::GpxTrack, TPathForm::ExportKind::Picture}) {
    prompt.errors.clear();
    EXPECT_FALSE(path.ExportToFile(kind, QString::fromStdString(pipe)));
    EXPECT_EQ(prompt.errors,
              std::vector<std::string>{"Error...|Error save data\nFile: " + pipe + "\nError: No reader on the pipe"});
  }
  // The pipe must still be a FIFO afterwards, not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(PathExportTest, AGgaOnlyLogExportsItsPoints)
{
  const std::string log = folder.File("gga-only.nmea");
  // Two GGA sentences one second apart, with no RMC sentence at all.
  std::ofstream(log) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
                        "$GPGGA,105154,5050.4130,N,00420.8270,E,1,04,2.25,109.44,M,,M,,*5C\n";
  TPathForm& path = Open();
  path.btnInterval->setValue(0);
  // Index 0 is the combo's GGA entry.
  path.cbType->setCurrentIndex(0); // GGA
  ASSERT_TRUE(Load(log));
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 2, Good: 2, All: 2");
  const std::string file = folder.File("gga.plt");
  EXPECT_TRUE(path.ExportToFile(TPathForm::ExportKind::OziTrack, QString::fromStdString(file)));
  // A line holding only "2" between CRLF line ends is the point count the track file carries.
  EXPECT_NE(FileText(file).find("\r\n2\r\n"), std::string::npos); // the point count
  EXPECT_TRUE(prompt.errors.empty());
}

TEST_F(PathExportTest, NothingFilteredOffersNothingToExport)
{
  // Set before Open, so the window is built with a DOP limit that all three fixes fail, which
  // gives the "DOP 3" in the message.
  filter.MaxDOP = 0.1;
  TPathForm& path = OpenSmallLog();
  ASSERT_TRUE(path.Points().GoodPoints.Indexes.empty());
  const std::string file = folder.File("none.plt");
  EXPECT_FALSE(path.ExportToFile(TPathForm::ExportKind::OziTrack, QString::fromStdString(file)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  // It says so, and why.
  ASSERT_EQ(prompt.errors.size(), 1u);
  // The message breaks the refused records down by group: no fix, DOP and GGA/RMC.
  EXPECT_EQ(prompt.errors[0], "Error...|No record passes the filter: nothing to export.\n"
                              "Good 0 of 3: no fix 0, DOP 3, GGA/RMC 0");
  // A default that no folder can equal shows that LastPath was not written.
  EXPECT_EQ(settings.ReadString("LastPath", "unchanged"), "unchanged");
}

using PathMainFormTest = MainFormTest;

// The Path command opens a child that frees itself when closed; closing the main window
// stores the window's options before the settings are saved.
TEST_F(PathMainFormTest, PathCommandOpensAChildWindowThatStoresItsOptions)
{
  TMainForm& main = Start();
  main.show();
  ASSERT_TRUE(main.P1->isEnabled());
  EXPECT_EQ(main.P1->shortcut(), QKeySequence("Ctrl+P"));
  main.P1->trigger();
  // A second trigger adds a second child rather than reusing the first.
  main.P1->trigger();
  ASSERT_EQ(main.MdiArea()->subWindowList().size(), 2);
  // subWindowList lists the windows in creation order by default, so front() is the first child.
  QMdiSubWindow* child = main.MdiArea()->subWindowList().front();
  EXPECT_TRUE(child->testAttribute(Qt::WA_DeleteOnClose));
  auto* path = qobject_cast<TPathForm*>(child->widget());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->windowTitle(), "Data path");
  EXPECT_EQ(path->size(), QSize(602, 250));

  ASSERT_TRUE(main.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  EXPECT_TRUE(path->StatusText(TPathForm::kCountsPanel).startsWith(QString("Data: %1, ").arg(track.Count())));
  path->chDX->setChecked(true);
  QPointer<QMdiSubWindow> closed(child);
  child->close();
  // WA_DeleteOnClose makes close() schedule deletion; sending the posted DeferredDelete events
  // carries it out now, so the QPointer can turn null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(main.MdiArea()->subWindowList().size(), 1);
  // The DX option is written when the child closes, before any settings are saved.
  EXPECT_TRUE(main.Settings().ReadBool("Path/DX", false));

  // The one child left gets an interval that is stored only when the main window closes.
  qobject_cast<TPathForm*>(main.MdiArea()->subWindowList().front()->widget())
      ->btnInterval->setValue(33);
  ASSERT_TRUE(Close());
  // The settings file is read into a fresh storage, to prove the value reached the disk under the
  // "IDE" key path.
  HCfgStorage saved;
  saved.SetFileName(SettingsPath());
  ASSERT_TRUE(saved.LoadSettings());
  HStorageLink link;
  link.SetKeyPath("IDE");
  link.SetStorage(&saved);
  EXPECT_EQ(link.ReadInt("Path/Interval", -1), 33);
  link.SetStorage(nullptr);
}

} // namespace
