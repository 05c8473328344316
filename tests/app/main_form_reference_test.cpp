// File > Load reference: the track's records get their differences from a second log, the
// accuracy window shows the matched counts, a reference beside the log's time span says so, and
// a new log drops the reference.

#include "app_test_util.h"
#include "gps/nmea_test_util.h"

#include "gps/field_catalogue.h"
#include "views/accuracy_form.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <fstream>

namespace {

std::string DataFile(const std::string& name)
{
  return std::string(TRACKEL_TEST_DATA_DIR) + "/" + name;
}

class MainFormReferenceTest : public MainFormTest {
protected:
  // Returns the first MDI child that is an accuracy window, or null when none is open.
  TAccuracyForm* AccuracyWindow(TMainForm& form) const
  {
    for (QMdiSubWindow* child : form.MdiArea()->subWindowList())
      if (auto* accuracy = qobject_cast<TAccuracyForm*>(child->widget()))
        return accuracy;
    return nullptr;
  }
  // The records whose "Ref dE" has a value.
  int RecordsWithDifference() const
  {
    // A record counts when its "Ref dE" text is non-empty; the bool adds 0 or 1.
    const int field = FieldIdFromText("Ref dE");
    int count = 0;
    for (int index = 0; index < track.Count(); ++index)
      count += !GetFieldText(track, index, field).empty();
    return count;
  }
  // Finds a row by its label and returns null when none has it, so tests can check that a row is
  // absent.
  const FigureRow* Row(const TAccuracyForm& accuracy, const std::string& label) const
  {
    const std::vector<FigureRow>& rows = accuracy.Rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const FigureRow& row) { return row.Label == label; });
    // The pointer points into the form's row vector and holds only until that vector changes.
    return found == rows.end() ? nullptr : &*found;
  }
};

TEST_F(MainFormReferenceTest, MenuItems)
{
  TMainForm& form = Start();
  const struct {
    QAction* action;
    const char* caption;
    bool checkable;
  } items[] = {{form.mnuLoadReference, "&R Load reference...", false},
               {form.mnuClearReference, "Clear reference", false},
               {form.mnuInterpolateReference, "Interpolate reference", true},
               {form.A1, "Accuracy", false}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.caption);
    EXPECT_EQ(item.action->text(), item.caption);
    EXPECT_EQ(item.action->isCheckable(), item.checkable);
  }
}

TEST_F(MainFormReferenceTest, AReferenceGivesTheFieldsAndTheMatchedCounts)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(DataFile("stats-still.nmea"))));
  // The accuracy window is open before any reference exists, so the test also sees it react to one
  // loaded later.
  form.A1->trigger();
  TAccuracyForm* accuracy = AccuracyWindow(form);
  ASSERT_NE(accuracy, nullptr);
  EXPECT_EQ(Row(*accuracy, "Matched"), nullptr);
  EXPECT_EQ(RecordsWithDifference(), 0);

  ASSERT_TRUE(form.LoadReferenceFile(QString::fromStdString(DataFile("stats-reference.nmea"))));
  ASSERT_NE(track.Reference(), nullptr);
  const ReferenceMatch& match = *track.Reference();
  EXPECT_GT(match.Matched, 0);
  // Exactly the matched records get a difference value, no more and no fewer.
  EXPECT_EQ(RecordsWithDifference(), match.Matched);
  EXPECT_NE(track.ReferenceTrack(), nullptr);
  // Loading a reference switches the window's reference choice to the log item; clearing the
  // reference returns it to the mean item.
  EXPECT_EQ(accuracy->cbReference->currentIndex(), TAccuracyForm::kLogItem);
  ASSERT_NE(Row(*accuracy, "Matched"), nullptr);
  EXPECT_EQ(Row(*accuracy, "Matched")->Value, std::to_string(match.Matched));
  EXPECT_EQ(Row(*accuracy, "Unmatched")->Value, std::to_string(match.Unmatched));
  EXPECT_TRUE(prompt.errors.empty());

  form.mnuClearReference->trigger();
  EXPECT_EQ(track.Reference(), nullptr);
  EXPECT_EQ(RecordsWithDifference(), 0);
  EXPECT_EQ(accuracy->cbReference->currentIndex(), TAccuracyForm::kMeanItem);
  EXPECT_EQ(Row(*accuracy, "Matched"), nullptr);
}

TEST_F(MainFormReferenceTest, ANewLogDropsTheReference)
{
  TMainForm& form = Start();
  const QString log = QString::fromStdString(DataFile("stats-still.nmea"));
  ASSERT_TRUE(form.LoadFile(log));
  ASSERT_TRUE(form.LoadReferenceFile(QString::fromStdString(DataFile("stats-reference.nmea"))));
  // Loading the log again drops both the match and the reference track.
  ASSERT_TRUE(form.LoadFile(log));
  EXPECT_EQ(track.Reference(), nullptr);
  EXPECT_EQ(track.ReferenceTrack(), nullptr);
  EXPECT_EQ(RecordsWithDifference(), 0);
}

TEST_F(MainFormReferenceTest, AReferenceOutsideTheLogsSpanSaysSoAndLeavesTheFieldsEmpty)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(DataFile("stats-still.nmea"))));
  // Two hours after the log's 10:00:00 to 10:00:10, on its day.
  const std::string reference = folder.File("later.nmea");
  // Two GGA fixes at 12:00:00 and 12:00:01, each written on its own line.
  std::ofstream(reference)
      << nmea_test::Sentence(
             "GPGGA,120000.00,5222.0001,N,00454.0001,E,4,20,0.5,9.5,M,47.0,M,1.0,0001")
      << "\n"
      << nmea_test::Sentence(
             "GPGGA,120001.00,5222.0001,N,00454.0001,E,4,20,0.5,9.5,M,47.0,M,1.0,0001")
      << "\n";
  ASSERT_TRUE(form.LoadReferenceFile(QString::fromStdString(reference)));
  // The load still returns true, but it reports one error containing kNoReferenceInSpan, and the
  // same text goes to the log.
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_NE(prompt.errors.front().find(kNoReferenceInSpan), std::string::npos);
  EXPECT_NE(LogText().find(kNoReferenceInSpan), std::string::npos);
  EXPECT_EQ(RecordsWithDifference(), 0);
}

TEST_F(MainFormReferenceTest, InterpolateMatchesTheRecordsBetweenReferenceEpochsAgain)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(DataFile("stats-still.nmea"))));
  // Every other second, 10:00:01 to 10:00:11: the log's fixes at odd seconds meet an epoch,
  // those at even seconds lie between two.
  const std::string reference = folder.File("two-seconds.nmea");
  std::ofstream out(reference);
  // Worked: seconds 1, 3, 5, 7, 9 and 11 give six epochs; the "0" pad turns second 1 into
  // "100001.00", keeping six digits before the point.
  for (int second = 1; second <= 11; second += 2)
    out << nmea_test::Sentence("GPGGA,1000" + std::string(second < 10 ? "0" : "") +
                               std::to_string(second) +
                               ".00,5222.0001,N,00454.0001,E,4,20,0.5,9.5,M,47.0,M,1.0,0001")
        << "\n";
  out.close();
  ASSERT_TRUE(form.LoadReferenceFile(QString::fromStdString(reference)));
  EXPECT_EQ(track.Reference()->Matched, 5);
  // With interpolation, records between two reference epochs match as well, raising the count from
  // 5 to 9 for both the match and the difference fields; the choice is saved under
  // Reference/Interpolate.
  form.mnuInterpolateReference->trigger();
  EXPECT_EQ(track.Reference()->Matched, 9);
  EXPECT_EQ(RecordsWithDifference(), 9);
  EXPECT_TRUE(form.Settings().ReadBool("Reference/Interpolate", false));
}

TEST_F(MainFormReferenceTest, AFileThatGivesNoRecordKeepsNoReference)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(DataFile("stats-still.nmea"))));
  const std::string empty = folder.File("empty.nmea");
  std::ofstream(empty) << "not a log\n";
  // A file that yields no record and a missing file both fail, each with its own error, and
  // neither leaves a reference.
  EXPECT_FALSE(form.LoadReferenceFile(QString::fromStdString(empty)));
  EXPECT_FALSE(form.LoadReferenceFile(QString::fromStdString(folder.File("missing.nmea"))));
  EXPECT_EQ(prompt.errors.size(), 2u);
  EXPECT_EQ(track.Reference(), nullptr);
}

} // namespace
