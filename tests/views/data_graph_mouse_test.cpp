// The graph window under the mouse: the status bar follows the cursor, a double click makes the
// record under it current (also in a log with several records a second, where a value stands
// for the last record of its second), a drag zooms the time axis, and the Graph command of the
// main window opens the window.

#include "data_graph_test_util.h"

#include "controls/day_time.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <set>

namespace {

// Records which record became current.
class SelectedRecords {
public:
  void Selected(int index) { indexes.push_back(index); }
  std::vector<int> indexes;
};

class DataGraphMouseTest : public DataGraphFormTest {
protected:
  void TearDown() override
  {
    track.UnsubscribeSelect(BindMethod<&SelectedRecords::Selected>(&selected));
    DataGraphFormTest::TearDown();
  }
  void Watch() { track.SubscribeSelect(BindMethod<&SelectedRecords::Selected>(&selected)); }
  // The mouse moves over the graph without a button.
  void Hover(QPoint point)
  {
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(Graph().mapToGlobal(point)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Graph(), &move);
  }
  // A point of the graph area at the time.
  QPoint At(double time) { return {Graph().ValueToX(time), Graph().VScaleRect().Top + 20}; }

  SelectedRecords selected;
};

TEST_F(DataGraphMouseTest, StatusBarShowsTheRecordUnderTheCursor)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 20; ++i)
    records.push_back(Fix(kStart2010 + i, 1.0 + i * 0.5));
  Append(records);
  Open();
  FillWith("GGA HDOP");
  Graph().HBar()->SetWindow(DaySeconds(kStart2010), DaySeconds(kStart2010 + 19));
  Hover(At(DaySeconds(kStart2010 + 7)) + QPoint(2, 0));
  EXPECT_EQ(form->StatusText(0), "Idx");
  EXPECT_EQ(form->StatusText(1), "8");
  EXPECT_EQ(form->StatusText(2), "GGA HDOP");
  EXPECT_EQ(form->StatusText(3).toStdString(), GetFieldText(track, 7, FieldIdFromText("GGA HDOP")));
  EXPECT_EQ(form->StatusText(TDataGraphForm::kReasonPanel), ""); // a good record
  // A bad one names the check it fails.
  Hover(At(DaySeconds(kStart2010 + 9)) + QPoint(2, 0));
  EXPECT_EQ(form->StatusText(1), "10");
  EXPECT_EQ(form->StatusText(TDataGraphForm::kReasonPanel), "HDOP 5.50 > 4.90");

  // Without a field that can be graphed the panels empty.
  form->cbTypes->setCurrentIndex(-1);
  Hover(At(DaySeconds(kStart2010 + 8)) + QPoint(2, 0));
  EXPECT_EQ(form->StatusText(0), "Idx");
  EXPECT_EQ(form->StatusText(1), "");
  EXPECT_EQ(form->StatusText(3), "");
  EXPECT_EQ(form->StatusText(TDataGraphForm::kReasonPanel), "");
}

// nmea-rtk.log has ten records a second; the graph keeps a value for each at its sub-second
// time. The cursor, the status bar and the double click go to the record under the cursor.
TEST_F(DataGraphMouseTest, DoubleClickInASubSecondLogSelectsTheRecordUnderTheCursor)
{
  ASSERT_TRUE(Load(NmeaLog("nmea-rtk.log")));
  Open();
  Watch();
  FillWith("GGA Alt");
  const std::vector<HGraphValue> values = Values();
  ASSERT_EQ(static_cast<int>(values.size()), track.Count());
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(values[i].Tag, static_cast<int>(i));
    ASSERT_DOUBLE_EQ(values[i].Time, DayNumber(track.Record(values[i].Tag)->Time));
  }

  const std::size_t k = values.size() / 2;
  const HGraphValue& value = values[k];
  ASSERT_LT(values[k + 1].Time - value.Time, kDaySecond); // the next is within the second
  Graph().HBar()->SetWindow(value.Time - 0.5 * kDaySecond, value.Time + 0.5 * kDaySecond);
  const QPoint point = At(value.Time + 0.01 * kDaySecond);
  Hover(point);
  EXPECT_EQ(form->CursorRecord(), value.Tag);
  EXPECT_EQ(form->StatusText(1), QString::number(value.Tag + 1));
  EXPECT_EQ(form->StatusText(3).toStdString(),
            GetFieldText(track, value.Tag, FieldIdFromText("GGA Alt")));

  QTest::mouseDClick(&Graph(), Qt::LeftButton, Qt::NoModifier, point);
  ASSERT_EQ(selected.indexes.size(), 1u);
  EXPECT_EQ(selected.indexes[0], value.Tag);
  // The window marks it too.
  const int64_t time = track.Record(value.Tag)->Time;
  EXPECT_DOUBLE_EQ(Graph().HScale().SelectionStart().Value(), DayNumber(time - 1000));
  EXPECT_DOUBLE_EQ(Graph().HScale().SelectionEnd().Value(), DayNumber(time + 1000));
}

// A click makes the record under the cursor current; a drag does not, and with Options leaving
// it to the double click a click only moves the cursor.
TEST_F(DataGraphMouseTest, AClickMakesTheRecordUnderTheCursorCurrent)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 20; ++i)
    records.push_back(Fix(kStart2010 + i, 1.0 + i * 0.1));
  Append(records);
  Open();
  Watch();
  FillWith("GGA HDOP");
  Graph().HBar()->SetWindow(DaySeconds(kStart2010), DaySeconds(kStart2010 + 19));
  const QPoint seventh = At(DaySeconds(kStart2010 + 7)) + QPoint(2, 0);
  QTest::mouseClick(&Graph(), Qt::LeftButton, Qt::NoModifier, seventh);
  EXPECT_EQ(selected.indexes, (std::vector<int>{7}));
  EXPECT_EQ(track.CurrentRecord(), 7);

  const QPoint twelfth = At(DaySeconds(kStart2010 + 12)) + QPoint(2, 0);
  QTest::mousePress(&Graph(), Qt::LeftButton, Qt::NoModifier, seventh);
  QTest::mouseMove(&Graph(), twelfth);
  QTest::mouseRelease(&Graph(), Qt::LeftButton, Qt::NoModifier, twelfth);
  EXPECT_EQ(selected.indexes, (std::vector<int>{7})) << "the drag zooms instead";

  settings.WriteBool("ClickSelects", false);
  const QPoint tenth = At(DaySeconds(kStart2010 + 10)) + QPoint(2, 0); // in the zoomed window
  QTest::mouseClick(&Graph(), Qt::LeftButton, Qt::NoModifier, tenth);
  EXPECT_EQ(selected.indexes, (std::vector<int>{7}));
  QTest::mouseDClick(&Graph(), Qt::LeftButton, Qt::NoModifier, tenth);
  EXPECT_EQ(selected.indexes, (std::vector<int>{7, 10}));
}

// A drag zooms the time axis to the dragged span; one narrower than the time bar's step (one
// second) does not.
TEST_F(DataGraphMouseTest, DragZoomsTheTimeAxisWhenWiderThanASecond)
{
  for (int i = 0; i < 600; ++i)
    track.Append(Fix(kStart2010 + i, 1.0 + (i % 9) * 0.2));
  Open();
  FillWith("GGA HDOP");
  const double start = Graph().HBar()->Start();
  const double finish = Graph().HBar()->Finish();
  const QPoint from = At(DaySeconds(kStart2010 + 100));
  QTest::mousePress(&Graph(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&Graph(), from + QPoint(0, 30));
  QTest::mouseRelease(&Graph(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 30));
  EXPECT_EQ(Graph().HBar()->Start(), start);
  EXPECT_EQ(Graph().HBar()->Finish(), finish);

  const QPoint to = At(DaySeconds(kStart2010 + 300));
  QTest::mousePress(&Graph(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&Graph(), to);
  QTest::mouseRelease(&Graph(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_NEAR(Graph().HBar()->Start(), DaySeconds(kStart2010 + 100), 2 * kDaySecond);
  EXPECT_NEAR(Graph().HBar()->Finish(), DaySeconds(kStart2010 + 300), 2 * kDaySecond);
  // The value axis is left alone.
  EXPECT_NEAR(Graph().VBar()->Start(), Graph().VBar()->Min(), 1e-12);
}

using DataGraphMainFormTest = MainFormTest;

// The Graph command opens a child that frees itself when closed and leaves the track's lists;
// closing it writes its settings.
TEST_F(DataGraphMainFormTest, GraphCommandOpensChildWindowsThatLeaveTheTrackWhenClosed)
{
  TMainForm& main = Start();
  ASSERT_TRUE(main.G1->isEnabled());
  EXPECT_EQ(main.G1->shortcut(), QKeySequence("Ctrl+G"));
  main.G1->trigger();
  main.G1->trigger();
  const QList<QMdiSubWindow*> children = main.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 2);
  EXPECT_TRUE(children[0]->testAttribute(Qt::WA_DeleteOnClose));
  auto* first = qobject_cast<TDataGraphForm*>(children[0]->widget());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Data graph");
  first->graph->SetDrawAllValues(true);

  QPointer<QMdiSubWindow> closed(children[0]);
  closed->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(main.Settings().ReadBool("Graph/VAllValues", false));

  auto* open = qobject_cast<TDataGraphForm*>(main.MdiArea()->subWindowList()[0]->widget());
  open->cbTypes->setCurrentIndex(open->cbTypes->findData(FieldIdFromText("GGA HDOP")));
  ASSERT_TRUE(main.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  std::set<int64_t> seconds;
  for (int i = 0; i < track.Count(); ++i)
    seconds.insert(track.Record(i)->Time);
  EXPECT_EQ(open->graph->ValueCount(), static_cast<int>(seconds.size()));
}

} // namespace
