// The accuracy window: its figures are those `trackel-cli stats` prints, it says why a figure is
// missing, refuses choices that do not parse, takes a point from the current record and keeps
// its choices.

#include "view_form_test.h"

#include "views/accuracy_form.h"
#include "views/accuracy_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <sstream>

namespace {

std::string DataFile(const std::string& name)
{
  // TRACKEL_TEST_DATA_DIR is a build-time macro naming the test data folder.
  return std::string(TRACKEL_TEST_DATA_DIR) + "/" + name;
}

// The figures' lines of a `trackel-cli stats` text output: after the two lines of choices,
// before the closing note.
std::vector<std::string> StatsFigureLines(const std::string& file)
{
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // The figure lines are what is left after dropping the first two lines and the last one, so the
  // file must have at least three lines.
  return {lines.begin() + 2, lines.end() - 1};
}

class AccuracyFormTest : public ViewFormTest<TAccuracyForm> {
protected:
  TAccuracyForm& OpenAccuracy()
  {
    // Each call builds a new form on the fixture's track and settings, destroying the previous
    // one, so a second call shows what the settings kept.
    form = std::make_unique<TAccuracyForm>(track, settings);
    form->show();
    return *form;
  }
  // The table's rows as stats writes them: "label: value (reason)".
  std::vector<std::string> ShownLines() const
  {
    std::vector<std::string> lines;
    const QTableWidget* table = form->Table();
    for (int r = 0; r < table->rowCount(); ++r) {
      // Column 2 is the reason; an empty one adds no parentheses, as stats prints it.
      const std::string reason = table->item(r, 2)->text().toStdString();
      lines.push_back(table->item(r, 0)->text().toStdString() + ": " +
                      table->item(r, 1)->text().toStdString() +
                      (reason.empty() ? "" : " (" + reason + ")"));
    }
    return lines;
  }
  void Type(QLineEdit* edit, const char* text)
  {
    edit->setText(text);
    // setText alone does not emit editingFinished, so it is emitted here to make the form act on
    // the text.
    emit edit->editingFinished();
  }
};

TEST_F(AccuracyFormTest, ShowsTheFiguresStatsPrints)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  EXPECT_EQ(ShownLines(), StatsFigureLines(DataFile("stats-still.txt")));
  accuracy.CopyFigures();
  // The first copied line holds label, value and reason separated by tabs; with no reason it ends
  // in a tab.
  EXPECT_EQ(QGuiApplication::clipboard()->text().section('\n', 0, 0), "Records used\t9\t");
  // One point is plotted for each of the 9 records used.
  EXPECT_EQ(accuracy.View()->Scene().Points.size(), 9u);
}

TEST_F(AccuracyFormTest, FollowsTheFilterAndTheRecordsChosen)
{
  track.SetFilter(&filter);
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  // With this limit the filter drops every fix.
  filter.MaxDOP = 0.5; // every fix of the log has HDOP 0.9
  track.NotifyFilterChanged();
  EXPECT_EQ(ShownLines().front(), "Records used: 0");
  EXPECT_EQ(accuracy.View()->Scene().Message, "No record to plot");
  // Index 1 chooses all records, so the filter no longer applies and all 9 count again.
  accuracy.cbRecords->setCurrentIndex(1);
  EXPECT_EQ(ShownLines().front(), "Records used: 9");
  EXPECT_TRUE(accuracy.View()->Scene().HasPlot());
  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(ShownLines().front(), "Records used: 0");
}

// Records arriving from a live source are counted once the refresh period has run, not at
// every epoch.
TEST_F(AccuracyFormTest, AppendedRecordsAreCountedAfterTheRefreshPeriod)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  ASSERT_EQ(accuracy.Report().Samples.size(), 9u);
  for (int i = 0; i < 3; ++i) {
    const int first = track.Count();
    // Appends a copy of the last record; NotifyAppended gets the index of the first new record.
    track.Append(*track.Record(first - 1)); // a fix, as the log's last
    track.NotifyAppended(first);
  }
  // Right after the appends the report still has 9 samples: the new records wait for the refresh
  // period.
  EXPECT_EQ(accuracy.Report().Samples.size(), 9u);
  EXPECT_TRUE(accuracy.RefreshPending());
  // 9 + 3 appended = 12; waiting up to three periods gives the timer room to fire.
  EXPECT_TRUE(QTest::qWaitFor([&] { return accuracy.Report().Samples.size() == 12; },
                              TAccuracyForm::kAppendedRefreshMs * 3));
  EXPECT_FALSE(accuracy.RefreshPending());
}

TEST_F(AccuracyFormTest, OneRecordGivesTheFiguresThatExistAndWhyTheOthersAreMissing)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  // Only one record in the log has this quality, so one record is used.
  Type(accuracy.edQualities, "rtk_fixed");
  const std::vector<std::string> lines = ShownLines();
  EXPECT_EQ(lines.front(), "Records used: 1");
  int missing = 0;
  for (const FigureRow& row : accuracy.Rows()) {
    SCOPED_TRACE(row.Label);
    // Each row either has a value or shows "-" together with the reason it is missing.
    EXPECT_EQ(row.Value == "-", !row.Reason.empty());
    missing += row.Value == "-";
  }
  EXPECT_GT(missing, 0);
  EXPECT_EQ(accuracy.Report().Get(AccuracyFigure::SigmaE).Value, std::nullopt);
}

TEST_F(AccuracyFormTest, ChoicesThatDoNotParseShowWhyAndNoFigures)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  const struct {
    const char* qualities;
    const char* lat;
    const char* lon;
    const char* height;
    const char* note;
  } cases[] = {{"bogus", "52", "4", "", "Fix qualities"},
               {"", "91", "4", "", "Point: latitude"},
               {"", "52", "east", "", "Point: latitude"},
               {"", "52", "4", "high", "Point: latitude"}};
  // With a point as reference, the latitude, longitude and height fields are parsed too.
  accuracy.cbReference->setCurrentIndex(TAccuracyForm::kPointItem);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    accuracy.edQualities->setText(c.qualities);
    accuracy.edLat->setText(c.lat);
    accuracy.edLon->setText(c.lon);
    // Only the height edit gets editingFinished, and that one signal makes the form check all the
    // fields.
    Type(accuracy.edHeight, c.height);
    // Only the start of the note is checked: it names the choice that failed.
    EXPECT_TRUE(accuracy.Note().startsWith(c.note));
    EXPECT_EQ(accuracy.Table()->rowCount(), 0);
    EXPECT_FALSE(accuracy.View()->Scene().HasPlot());
  }
}

TEST_F(AccuracyFormTest, APointFromTheCurrentRecordGivesTheErrorsAgainstIt)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  // Without a reference point there is no horizontal RMS.
  EXPECT_FALSE(accuracy.Report().Get(AccuracyFigure::RmsH).Value);
  accuracy.cbReference->setCurrentIndex(TAccuracyForm::kPointItem);
  track.SelectRecord(2); // 10:00:02, the first fix: 52 22.0000 N, 4 54.0000 E, 10.8 + 47.0 m
  accuracy.TakeCurrentRecord();
  // 22.0000 minutes / 60 = 0.366666667 degrees, written with nine decimals; the height is 10.8 +
  // 47.0 = 57.800 with three.
  EXPECT_EQ(accuracy.edLat->text(), "52.366666667");
  EXPECT_EQ(accuracy.edLon->text(), "4.900000000");
  EXPECT_EQ(accuracy.edHeight->text(), "57.800");
  ASSERT_TRUE(accuracy.Report().Get(AccuracyFigure::RmsH).Value);
  EXPECT_GT(*accuracy.Report().Get(AccuracyFigure::MaxH).Value, 0);
}

TEST_F(AccuracyFormTest, SavesAndCopiesThePlotAsShown)
{
  ASSERT_TRUE(Load(DataFile("stats-still.nmea")));
  TAccuracyForm& accuracy = OpenAccuracy();
  const std::string file = folder.File("accuracy.png");
  ASSERT_TRUE(accuracy.SavePicture(QString::fromStdString(file)));
  const QImage saved(QString::fromStdString(file));
  EXPECT_EQ(saved.size(), accuracy.View()->size());
  // Both images are converted to RGB32 so a difference only in pixel format does not count.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            accuracy.View()->grab().toImage().convertToFormat(QImage::Format_RGB32));
  accuracy.CopyPicture();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), accuracy.View()->size());
}

TEST_F(AccuracyFormTest, KeepsItsChoices)
{
  TAccuracyForm& first = OpenAccuracy();
  first.cbRecords->setCurrentIndex(1);
  first.edQualities->setText("4,5");
  first.cbReference->setCurrentIndex(TAccuracyForm::kPointItem);
  first.edLat->setText("52.5");
  first.edLon->setText("4.25");
  first.edHeight->setText("12");
  first.cbColour->setCurrentIndex(1);
  // Closing the first form and opening a second on the same settings shows which choices were
  // kept.
  first.close();
  TAccuracyForm& second = OpenAccuracy();
  EXPECT_EQ(second.cbRecords->currentIndex(), 1);
  EXPECT_EQ(second.edQualities->text(), "4,5");
  EXPECT_EQ(second.cbReference->currentIndex(), TAccuracyForm::kPointItem);
  EXPECT_EQ(second.edLat->text(), "52.5");
  EXPECT_EQ(second.edLon->text(), "4.25");
  EXPECT_EQ(second.edHeight->text(), "12");
  EXPECT_EQ(second.cbColour->currentIndex(), 1);
  const std::optional<AccuracyOptions> options = second.Options();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->Records, RecordChoice::All);
  // "4,5" sets bits 4 and 5: 16 + 32 = 48 = 0x30.
  EXPECT_EQ(options->Qualities, uint16_t{0x30});
  EXPECT_EQ(options->Point.Height, 12);
}

} // namespace
