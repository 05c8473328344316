// The graph window's labels and readout: time labels on round times, written day first with
// their zone named (month first and doubled steps as the menu's options), whole-number ticks for
// fields of whole numbers, and a readout that shows the record's time and the field now chosen.

#include "data_graph_test_util.h"

#include "common/local_times.h"
#include "gps/nmea_test_util.h"
#include "gps/time_text.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace {

QAction* MenuItem(QMenu* menu, int tag)
{
  for (QAction* item : menu->actions()) {
    if (item->data().toInt() == tag && item->menu() == nullptr)
      return item;
  }
  return nullptr;
}

class DataGraphLabelsTest : public DataGraphFormTest {
protected:
  // The labels a picture of the graph draws on the scale.
  QStringList DrawnLabels(HGraphScale& scale)
  {
    QStringList texts;
    scale.OnDrawLabel = [&texts](HCustomGraphScale*, HCanvas&, const MyRect&, const QString& text) {
      texts << text;
      return false;
    };
    Graph().Picture();
    return texts;
  }
  // The item's check mark as the menu shows it, and its click.
  bool Checked(int tag)
  {
    QAction* item = MenuItem(form->optionsMenu, tag);
    form->MenuItemCheck(item);
    return item->isChecked();
  }
  void Trigger(int tag) { MenuItem(form->optionsMenu, tag)->trigger(); }
};

// An hour of records from 22:15:28 on 12 April 2019: with round steps every label falls on a
// whole minute; the doubled steps (64 seconds and more) do not.
TEST_F(DataGraphLabelsTest, TimeLabelsAreRoundTimesDayFirstWithTheirZone)
{
  const int64_t start = nmea_test::UtcTime(2019, 4, 12, 22, 15, 28) / 1000;
  std::vector<DataGPS> records;
  for (int i = 0; i < 360; ++i)
    records.push_back(Fix(start + 10 * i, 1.0 + (i % 5) * 0.1));
  Append(records);
  Open();
  const struct {
    bool round;
    bool monthFirst;
    const char* pattern;
  } cases[] = {
      {true, false, R"(^\d\d:\d\d:00 UTC\r12-04-2019$)"},
      {true, true, R"(^\d\d:\d\d:00 UTC\r04\.12\.2019$)"},
      {false, false, R"(^\d\d:\d\d:\d\d UTC\r12-04-2019$)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "round " << c.round << ", month first " << c.monthFirst);
    if (Checked(TDataGraphForm::tagRoundSteps) != c.round)
      Trigger(TDataGraphForm::tagRoundSteps);
    if (Checked(TDataGraphForm::tagMonthFirst) != c.monthFirst)
      Trigger(TDataGraphForm::tagMonthFirst);
    const QStringList labels = DrawnLabels(Graph().HScale());
    ASSERT_GT(labels.size(), 3);
    const QRegularExpression pattern(c.pattern);
    for (const QString& label : labels)
      EXPECT_TRUE(pattern.match(label).hasMatch()) << label.toStdString();
    const bool allOnMinutes = std::all_of(
        labels.begin(), labels.end(), [](const QString& label) { return label.mid(6, 2) == "00"; });
    EXPECT_EQ(allOnMinutes, c.round) << labels.join(" ").toStdString();
  }
}

// Satellites in use from 5 to 12: whole-number labels with round steps; the written steps (a
// hundredth of the span, doubled) give fractions.
TEST_F(DataGraphLabelsTest, WholeNumberFieldsGetWholeNumberTicks)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 60; ++i) {
    records.push_back(Fix(kStart2010 + i, 1.0));
    records.back().GGA.SatsInUse = static_cast<uint8_t>(5 + i % 8);
  }
  Append(records);
  Open();
  FillWith("GGA nsats");
  for (const bool round : {true, false}) {
    SCOPED_TRACE(round);
    if (Checked(TDataGraphForm::tagRoundSteps) != round)
      Trigger(TDataGraphForm::tagRoundSteps);
    const QStringList labels = DrawnLabels(Graph().VScale());
    ASSERT_GT(labels.size(), 2);
    const bool whole = std::none_of(labels.begin(), labels.end(),
                                    [](const QString& label) { return label.contains('.'); });
    EXPECT_EQ(whole, round) << labels.join(" ").toStdString();
  }
}

TEST_F(DataGraphLabelsTest, TheOptionsAreKeptWithTheGraphsSettings)
{
  Open();
  EXPECT_TRUE(Checked(TDataGraphForm::tagRoundSteps));
  EXPECT_FALSE(Checked(TDataGraphForm::tagMonthFirst));
  Trigger(TDataGraphForm::tagRoundSteps);
  Trigger(TDataGraphForm::tagMonthFirst);
  form->close();
  EXPECT_FALSE(settings.ReadBool("Graph/RoundSteps", true));
  EXPECT_TRUE(settings.ReadBool("Graph/MonthFirst", false));
  Open();
  EXPECT_FALSE(Graph().HScale().RoundSteps());
  EXPECT_FALSE(Graph().VScale().RoundSteps());
  EXPECT_TRUE(Checked(TDataGraphForm::tagMonthFirst));
}

// The readout names the record's time; choosing another field shows that field's name and
// value for the same record.
TEST_F(DataGraphLabelsTest, ReadoutShowsTheTimeAndTheFieldNowChosen)
{
  Append({Fix(kStart2010, 1.0), Fix(kStart2010 + 7, 2.5)});
  track.Record(1)->GGA.Altitude = 123.5;
  Open();
  track.SelectRecord(1);
  EXPECT_EQ(form->StatusText(TDataGraphForm::kTimePanel), "01-01-2010 12:00:07 UTC");
  EXPECT_EQ(form->StatusText(2), "GGA HDOP");
  const int altitude = form->cbTypes->findData(FieldIdFromText("GGA Alt"));
  form->cbTypes->setCurrentIndex(altitude);
  emit form->cbTypes->activated(altitude);
  EXPECT_EQ(form->StatusText(1), "2");
  EXPECT_EQ(form->StatusText(2), "GGA Alt");
  EXPECT_EQ(form->StatusText(3).toStdString(), GetFieldText(track, 1, FieldIdFromText("GGA Alt")));
  EXPECT_EQ(form->StatusText(TDataGraphForm::kTimePanel), "01-01-2010 12:00:07 UTC");
}

} // namespace
