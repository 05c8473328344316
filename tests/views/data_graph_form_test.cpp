// The graph window: its field list and design, the fill with its states and axes, the filter's
// recolouring, the current record, the settings and the menu's check marks.

#include "data_graph_test_util.h"

#include "controls/day_time.h"
#include "gps/nmea_test_util.h"
#include "gps/time_text.h"
#include "support/operation.h"
#include "support/period_timer.h"
#include "support/progress_test_sink.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

std::vector<DataGPS> EverySecond(int count, double hdop = 1.0)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < count; ++i)
    records.push_back(Fix(kStart2010 + i, hdop + (i % 7) * 0.1));
  return records;
}

QAction* MenuItem(QMenu* menu, int tag)
{
  for (QAction* item : menu->actions()) {
    if (item->menu() != nullptr) {
      if (QAction* found = MenuItem(item->menu(), tag))
        return found;
    } else if (item->data().toInt() == tag) {
      return item;
    }
  }
  return nullptr;
}

TEST_F(DataGraphFormTest, OpensWithTheGraphableFieldsAndTheWindowsDesign)
{
  TDataGraphForm& graphForm = Open();
  EXPECT_EQ(graphForm.windowTitle(), "Data graph");
  EXPECT_EQ(graphForm.size(), QSize(615, 391));
  EXPECT_EQ(graphForm.fillButton->text(), "&Fill");
  EXPECT_EQ(graphForm.optionsButton->text(), "Cfg");
  EXPECT_EQ(graphForm.optionsButton->popupMode(), QToolButton::InstantPopup);

  std::vector<int> graphable;
  for (int field = 0; field < FieldCount(); ++field) {
    if (IsNumericField(field))
      graphable.push_back(field);
  }
  ASSERT_EQ(graphForm.cbTypes->count(), static_cast<int>(graphable.size()));
  for (int i = 0; i < graphForm.cbTypes->count(); ++i) {
    SCOPED_TRACE(i);
    const int field = graphable[static_cast<std::size_t>(i)];
    EXPECT_EQ(graphForm.cbTypes->itemData(i).toInt(), field);
    EXPECT_EQ(graphForm.cbTypes->itemText(i).toStdString(),
              std::string(FieldName(field)) + " - " + FieldDescription(field));
  }
  EXPECT_EQ(graphForm.cbTypes->currentIndex(), -1);
  EXPECT_EQ(graphForm.CurrentField(), -1);
  EXPECT_EQ(graphForm.StatusText(0), "Idx");

  const HValueGraph& g = Graph();
  EXPECT_EQ(g.BorderType(), HBOX_Rect);
  EXPECT_EQ(g.AutoSelect(), gstHorizontal);
  EXPECT_EQ(g.ColorsCount(), 3);
  const HGraphColor colors[] = {{clYellow, clRed, 0}, {clSilver, clGray, 0}, {clBlack, clWhite, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.GetColor(i).Color, colors[i].Color);
    EXPECT_EQ(g.GetColor(i).BkColor, colors[i].BkColor);
  }
  EXPECT_EQ(Graph().ValuePen().Width(), 3);
  EXPECT_DOUBLE_EQ(Graph().BackoffWidth().Value(), 25 * kDaySecond);
  EXPECT_DOUBLE_EQ(g.HBar()->Step(), kDaySecond);
  EXPECT_EQ(g.VBar()->Orientation(), Qt::Vertical);
  EXPECT_EQ(Graph().HScale().SelectionBrush().Color(), clYellow);
  EXPECT_EQ(Graph().VScale().LabelWidth(), 40);
  // The stored settings' defaults lie over the design: no value ticks, no point symbol.
  EXPECT_FALSE(g.ShowValueTick());
  EXPECT_EQ(g.PointType(), gptNone);
  EXPECT_EQ(g.GraphLineType(), gltHisto);
  EXPECT_TRUE(g.ShowValueBack());
  EXPECT_FALSE(g.DrawAllValues());
  EXPECT_EQ(g.ValueCount(), 0);
}

// One value per record, tagged with its record: 0 where the filter refuses the record, 1 where
// the field is 0 (the record lacks its sentence), 2 where the filter accepts it. A refilter
// recolours without rebuilding.
TEST_F(DataGraphFormTest, FillColoursEachRecordAsTheFilterDecides)
{
  Append({Fix(kStart2010, 1.0), Fix(kStart2010 + 1, 5.5), Fix(kStart2010 + 2, 0, false),
          Fix(kStart2010 + 3, 2.0)});
  Open();
  FillWith("GGA HDOP");
  const std::vector<HGraphValue> values = Values();
  ASSERT_EQ(values.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[static_cast<std::size_t>(i)].Tag, i);
    EXPECT_DOUBLE_EQ(values[static_cast<std::size_t>(i)].Time, DaySeconds(kStart2010 + i));
  }
  EXPECT_EQ(States(), (std::vector<int>{2, 0, 1, 2}));

  filter.MaxDOP = 6;
  track.NotifyFilterChanged();
  EXPECT_EQ(States(), (std::vector<int>{2, 2, 1, 2}));
  EXPECT_EQ(Graph().ValueCount(), 4);
}

// Records of one second share one value, which stands for the last of them: its tag, value and
// state are that record's.
TEST_F(DataGraphFormTest, SeveralRecordsASecondShowTheLastOfThem)
{
  Append({Fix(kStart2010, 1.0), Fix(kStart2010, 5.5), Fix(kStart2010 + 1, 5.5),
          Fix(kStart2010 + 1, 1.5), Fix(kStart2010 + 2, 1.0)});
  Open();
  FillWith("GGA HDOP");
  const std::vector<HGraphValue> values = Values();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].Tag, 1);
  EXPECT_EQ(values[0].Value, 5.5);
  EXPECT_EQ(values[1].Tag, 3);
  EXPECT_EQ(values[2].Tag, 4);
  EXPECT_EQ(States(), (std::vector<int>{0, 2, 2}));
}

// The value axis spans the values above 1e-6 in magnitude with a thousandth of their span to
// spare, its steps a hundredth and a tenth of it; the time axis spans the track with one step of
// the time bar to spare, the whole range shown when the old window lies outside it.
TEST_F(DataGraphFormTest, FillSetsBothAxesFromTheValuesAndTheTrack)
{
  Append({Fix(kStart2010, 1.0), Fix(kStart2010 + 1, 5.5), Fix(kStart2010 + 2, 0, false),
          Fix(kStart2010 + 3, 2.0)});
  Open();
  FillWith("GGA HDOP");
  const TZoomler& v = *Graph().VBar();
  EXPECT_NEAR(v.Min(), 1.0 - 0.0045, 1e-12);
  EXPECT_NEAR(v.Max(), 5.5 + 0.0045, 1e-12);
  EXPECT_EQ(v.Start(), v.Min());
  EXPECT_EQ(v.Finish(), v.Max());
  EXPECT_NEAR(v.Step(), 0.045, 1e-12);
  EXPECT_NEAR(Graph().VScale().MinValue().Value(), 0.045, 1e-12);
  EXPECT_NEAR(Graph().VScale().BigValue().Value(), 0.45, 1e-12);

  const TZoomler& h = *Graph().HBar();
  EXPECT_DOUBLE_EQ(h.Min(), DaySeconds(kStart2010) - kDaySecond);
  EXPECT_DOUBLE_EQ(h.Max(), DaySeconds(kStart2010 + 3) + kDaySecond);
  EXPECT_EQ(h.Start(), h.Min());
  EXPECT_EQ(h.Finish(), h.Max());

  // A refill keeps the window where it lies inside the new range; a new track (after Clear,
  // or a load) is shown whole.
  Graph().HBar()->SetWindow(DaySeconds(kStart2010 + 1), DaySeconds(kStart2010 + 2));
  form->FillGraph();
  EXPECT_DOUBLE_EQ(h.Start(), DaySeconds(kStart2010 + 1));
  EXPECT_DOUBLE_EQ(h.Finish(), DaySeconds(kStart2010 + 2));
  std::vector<DataGPS> records;
  for (int i = 0; i < track.Count(); ++i)
    records.push_back(*track.Record(i));
  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(Graph().ValueCount(), 0);
  Append(records);
  track.NotifyChanged();
  EXPECT_EQ(h.Start(), h.Min());
  EXPECT_EQ(h.Finish(), h.Max());
}

// A log of another year after a zoomed-in one: the graph shows all of the new log, and the
// readouts of the old one are gone until the cursor or the current record gives them values.
// The time axis labels a record's time as its Time cell does, in a zone with summer time: both
// are the sentences' UTC, one skipped local hour included.
TEST_F(DataGraphFormTest, TimeAxisLabelsAgreeWithTheRecordsTimes)
{
  nmea_test::SetZone("Europe/Berlin");
  Append({Fix(nmea_test::UtcTime(2019, 3, 31, 2, 0, 0) / 1000, 1.0),
          Fix(nmea_test::UtcTime(2019, 7, 1, 12, 0, 0) / 1000, 1.0)});
  Open();
  FillWith("GGA HDOP");
  const std::vector<HGraphValue> values = Values();
  ASSERT_EQ(values.size(), 2u);
  for (const HGraphValue& value : values)
    EXPECT_EQ(Graph().HScale().FormatLabel(value.Time).toStdString(),
              TimeText(track.Record(value.Tag)->Time, "%H:%M:%S %Z\r%d-%m-%Y"));
}

TEST_F(DataGraphFormTest, ALoadAfterAnotherLogShowsTheNewTrackWithEmptyReadouts)
{
  ASSERT_TRUE(Load(NmeaLog("haicom-305N.log")));
  Open();
  ASSERT_EQ(form->CurrentField(), FieldIdFromText("GGA HDOP")); // a new graph's start
  const TZoomler& h = *Graph().HBar();
  Graph().HBar()->SetWindow(h.Min() + (h.Max() - h.Min()) * 0.4, h.Min() + (h.Max() - h.Min()) * 0.5);
  track.SelectRecord(10);
  EXPECT_EQ(form->StatusText(1), "11"); // the table's number
  EXPECT_FALSE(form->StatusText(3).isEmpty());
  EXPECT_DOUBLE_EQ(Graph().HScale().CursorValue(), DayNumber(track.Record(10)->Time));

  ASSERT_TRUE(Load(NmeaLog("nmea-rtk.log")));
  int64_t earliest = INT64_MAX;
  int64_t latest = INT64_MIN;
  for (int i = 0; i < track.Count(); ++i) {
    if (const int64_t time = track.Record(i)->Time; time != 0) {
      earliest = std::min(earliest, time);
      latest = std::max(latest, time);
    }
  }
  EXPECT_LE(h.Start(), DayNumber(earliest));
  EXPECT_GE(h.Finish(), DayNumber(latest));
  EXPECT_EQ(h.Start(), h.Min());
  EXPECT_EQ(h.Finish(), h.Max());
  for (int panel = 1; panel < TDataGraphForm::kStatusPanels; ++panel)
    EXPECT_EQ(form->StatusText(panel), "") << panel;
  EXPECT_TRUE(std::isnan(Graph().HScale().CursorValue()));

  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(Graph().ValueCount(), 0);
  EXPECT_EQ(form->StatusText(1), "");
}

// A series of one value (a receiver that reports HDOP 1.6 throughout) gets a value axis about
// it, with labels.
TEST_F(DataGraphFormTest, AConstantSeriesGetsAnAxisWithLabelsAroundItsValue)
{
  Append(std::vector<DataGPS>(20, Fix(kStart2010, 1.6)));
  for (int i = 0; i < track.Count(); ++i)
    track.Record(i)->Time = (kStart2010 + i) * 1000;
  Open();
  FillWith("GGA HDOP");
  const TZoomler& v = *Graph().VBar();
  EXPECT_DOUBLE_EQ(v.Start(), 0.6);
  EXPECT_DOUBLE_EQ(v.Finish(), 2.6);
  QStringList texts;
  Graph().VScale().OnDrawLabel = [&texts](HCustomGraphScale*, HCanvas&, const MyRect&,
                                          const QString& label) {
    texts << label;
    return false;
  };
  Graph().Picture();
  EXPECT_TRUE(texts.contains("1.6")) << texts.join(" ").toStdString();
  EXPECT_TRUE(texts.contains("2")) << texts.join(" ").toStdString();
}

// Choosing a value fills the graph at once; a new graph starts on GGA HDOP where the track has
// GGA sentences, and on nothing where it has none.
TEST_F(DataGraphFormTest, ChoosingAValueFillsAndNewGraphsStartOnHdop)
{
  Append(EverySecond(5));
  Open();
  EXPECT_EQ(form->CurrentField(), FieldIdFromText("GGA HDOP"));
  EXPECT_EQ(Graph().ValueCount(), 5);
  const int altitude = form->cbTypes->findData(FieldIdFromText("GGA Alt"));
  ASSERT_GE(altitude, 0);
  form->cbTypes->setCurrentIndex(altitude);
  Graph().ClearValues();
  emit form->cbTypes->activated(altitude);
  EXPECT_EQ(Graph().ValueCount(), 5);

  form.reset();
  track.Clear();
  Append({Fix(kStart2010, 0, false)});
  Open();
  EXPECT_EQ(form->CurrentField(), -1);
}

// Records without a date at the start of a log are dated the day of loading, later than the
// dated ones after them: the time axis still runs from the earliest record to the latest.
TEST_F(DataGraphFormTest, TrackRunningBackwardsInTimeSpansItsEarliestToItsLatestRecord)
{
  const int64_t later = kStart2010 + 86400 * 3000;
  Append({Fix(later, 1.0), Fix(later + 1, 1.0), Fix(kStart2010, 1.0), Fix(kStart2010 + 1, 1.0)});
  Open();
  FillWith("GGA HDOP");
  const TZoomler& h = *Graph().HBar();
  EXPECT_DOUBLE_EQ(h.Min(), DaySeconds(kStart2010) - kDaySecond);
  EXPECT_DOUBLE_EQ(h.Max(), DaySeconds(later + 1) + kDaySecond);
  EXPECT_EQ(h.Start(), h.Min());
  EXPECT_EQ(h.Finish(), h.Max());
  EXPECT_EQ(Values().front().Tag, 2);
}

// A new window's time window (now, give or take 30 seconds) is nobody's choice: the first fill
// shows the whole track also when the track reaches into it.
TEST_F(DataGraphFormTest, FirstFillShowsTheWholeTrackAlsoNearNow)
{
  const int64_t now = time(nullptr);
  std::vector<DataGPS> records;
  for (int i = 0; i < 600; ++i)
    records.push_back(Fix(now - 590 + i, 1.0 + (i % 3) * 0.1));
  Append(records);
  Open();
  FillWith("GGA HDOP");
  const TZoomler& h = *Graph().HBar();
  EXPECT_DOUBLE_EQ(h.Start(), DaySeconds(now - 590) - kDaySecond);
  EXPECT_DOUBLE_EQ(h.Finish(), DaySeconds(now + 9) + kDaySecond);
}

TEST_F(DataGraphFormTest, OneRecordGivesOneValueAndTwoDaysOfTime)
{
  Append({Fix(kStart2010, 1.5)});
  Open();
  FillWith("GGA HDOP");
  EXPECT_EQ(Graph().ValueCount(), 1);
  const TZoomler& h = *Graph().HBar();
  EXPECT_DOUBLE_EQ(h.Min(), DaySeconds(kStart2010) - 1);
  EXPECT_DOUBLE_EQ(h.Max(), DaySeconds(kStart2010) + 1);
  EXPECT_EQ(h.Start(), h.Min());
  EXPECT_EQ(h.Finish(), h.Max());
  int strokes = 0;
  Graph().HOnDrawGraphLine = [&strokes](HCustomValueGraph*, HCanvas&, const HGraphValue&,
                                        const MyRect&, const HGraphColor&,
                                        bool) { return ++strokes > 0; };
  Graph().Picture();
  EXPECT_EQ(strokes, 0);
}

TEST_F(DataGraphFormTest, AllZeroFieldKeepsStateOneAndUnitSteps)
{
  Append({Fix(kStart2010, 0, false), Fix(kStart2010 + 1, 0, false), Fix(kStart2010 + 2, 0, false)});
  Open();
  FillWith("GGA HDOP");
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Graph().VScale().MinValue().Value(), 1);
  EXPECT_EQ(Graph().VScale().BigValue().Value(), 5);
  EXPECT_EQ(Graph().VBar()->Step(), 1);
  // The range -1..1 around the missing extremes, all of it shown.
  EXPECT_EQ(Graph().VBar()->Min(), -1);
  EXPECT_EQ(Graph().VBar()->Max(), 1);
  EXPECT_EQ(Graph().VBar()->Start(), -1);
  EXPECT_EQ(Graph().VBar()->Finish(), 1);
}

// A new track later in time than the window's range refills completely: the values added
// during a fill never scroll the range on and drop the first ones.
TEST_F(DataGraphFormTest, RefillOfALaterTrackKeepsEveryValue)
{
  Append(EverySecond(10));
  Open();
  FillWith("GGA HDOP");
  ASSERT_EQ(Graph().ValueCount(), 10);
  track.Clear();
  for (int i = 0; i < 300; ++i)
    track.Append(Fix(kStart2010 + 86400 * 365 + i, 1.0));
  track.NotifyChanged();
  EXPECT_EQ(Graph().ValueCount(), 300);
  EXPECT_EQ(Values().front().Tag, 0);
  EXPECT_DOUBLE_EQ(Graph().HBar()->Max(), DaySeconds(kStart2010 + 86400 * 365 + 299) + kDaySecond);
}

int64_t g_clockMs = 0;
int64_t SteppingClock()
{
  return g_clockMs += 100;
}

// Abort keeps the values added so far; the value axis comes from them, the time axis from the
// whole track.
TEST_F(DataGraphFormTest, AbortedFillKeepsTheValuesSoFar)
{
  std::vector<DataGPS> records = EverySecond(50);
  records[40].GGA.HDOP = 4.5;
  Append(records);
  Open();
  RecordingProgressSink sink;
  sink.duringEvents = [&sink] {
    if (sink.updates.back().shown)
      ProgressAbortClicked();
  };
  ProgressSink* previousSink = SetProgressSink(&sink);
  MillisecondClock previousClock = SetMillisecondClock(&SteppingClock);
  FillWith("GGA HDOP");
  SetMillisecondClock(previousClock);
  SetProgressSink(previousSink);

  const int added = Graph().ValueCount();
  EXPECT_GT(added, 0);
  EXPECT_LT(added, 40);
  ASSERT_FALSE(sink.updates.empty());
  EXPECT_EQ(sink.updates.back().text,
            "Setting graph for [GGA HDOP]...\n" + std::to_string(added) + " of 50");
  EXPECT_LT(Graph().VBar()->Max(), 4.5);
  EXPECT_DOUBLE_EQ(Graph().HBar()->Max(), DaySeconds(kStart2010 + 49) + kDaySecond);
  EXPECT_EQ(ProgressFormState(), nullptr);
}

// Records a live source appends, one epoch a second from kStart2010 + first.
void ArriveEverySecond(GPSDataArray& track, int count, double hdop = 1.0)
{
  const int first = track.Count();
  for (int i = 0; i < count; ++i)
    track.Append(Fix(kStart2010 + first + i, hdop));
  track.NotifyAppended(first);
}

// New values join the graph judged by the filter; the time window moves on with the newest
// record when it showed it (keeping its width, or the whole axis), and stays when scrolled back.
TEST_F(DataGraphFormTest, AppendedRecordsExtendTheTimeWindowOnlyWhereItShowedTheNewest)
{
  struct Case {
    const char* name;
    double fromEnd; // seconds before the axis's end that the window starts; 0: the whole axis
    bool atEnd;     // the window ends at the axis's end, else 20 s before it
  };
  const Case cases[] = {
      {"whole axis", 0, true}, {"zoomed at the end", 20, true}, {"scrolled back", 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track.Clear();
    Append(EverySecond(100));
    Open();
    FillWith("GGA HDOP");
    TZoomler& bar = *Graph().HBar();
    const double max = bar.Max();
    if (c.fromEnd > 0) {
      const double finish = c.atEnd ? max : max - 20 * kDaySecond;
      bar.SetWindow(finish - c.fromEnd * kDaySecond, finish);
    }
    const double start = bar.Start();
    const double finish = bar.Finish();

    ArriveEverySecond(track, 5);
    ArriveEverySecond(track, 5, 5.5);

    EXPECT_EQ(Graph().ValueCount(), 110);
    EXPECT_EQ(States().back(), 0) << "refused by the filter";
    EXPECT_DOUBLE_EQ(bar.Max(), DaySeconds(kStart2010 + 109) + kDaySecond);
    if (c.fromEnd == 0) {
      EXPECT_EQ(bar.Start(), bar.Min());
      EXPECT_EQ(bar.Finish(), bar.Max());
    } else if (c.atEnd) {
      EXPECT_DOUBLE_EQ(bar.Finish(), bar.Max());
      EXPECT_NEAR(bar.Finish() - bar.Start(), finish - start, 1e-9);
    } else {
      EXPECT_EQ(bar.Start(), start);
      EXPECT_EQ(bar.Finish(), finish);
    }
    // The larger values widened the value axis.
    EXPECT_GE(Graph().VBar()->Max(), 5.5);
  }
}

// A window opened before any record chooses its field when the first GGA sentence arrives.
TEST_F(DataGraphFormTest, AnEmptyWindowShowsTheFirstRecordsThatArrive)
{
  Open();
  ASSERT_EQ(form->CurrentField(), -1);
  ArriveEverySecond(track, 3);
  EXPECT_EQ(form->CurrentField(), FieldIdFromText("GGA HDOP"));
  EXPECT_EQ(Graph().ValueCount(), 3);
  ArriveEverySecond(track, 1);
  EXPECT_EQ(Graph().ValueCount(), 4);
  EXPECT_DOUBLE_EQ(Graph().HBar()->Finish(), DaySeconds(kStart2010 + 3) + kDaySecond);
}

// The current record is marked by a band from a second before it to a second after it, and the
// window widens to show it.
TEST_F(DataGraphFormTest, CurrentRecordIsMarkedAndWidensTheWindow)
{
  Append(EverySecond(100));
  Open();
  FillWith("GGA HDOP");
  Graph().HBar()->SetWindow(DaySeconds(kStart2010), DaySeconds(kStart2010 + 10));
  track.SelectRecord(80);
  EXPECT_DOUBLE_EQ(Graph().HScale().SelectionStart().Value(), DaySeconds(kStart2010 + 79));
  EXPECT_DOUBLE_EQ(Graph().HScale().SelectionEnd().Value(), DaySeconds(kStart2010 + 81));
  EXPECT_DOUBLE_EQ(Graph().HBar()->Start(), DaySeconds(kStart2010));
  EXPECT_DOUBLE_EQ(Graph().HBar()->Finish(), DaySeconds(kStart2010 + 81));
}

// Closing writes the nine settings; a new window reads them. The chosen field is not kept.
TEST_F(DataGraphFormTest, SettingsAreReadAtCreationAndWrittenAtClose)
{
  Append(EverySecond(5));
  TDataGraphForm& first = Open();
  FillWith("GGA HDOP");
  for (int tag :
       {TDataGraphForm::tagHorzBig, TDataGraphForm::tagVertSmall, TDataGraphForm::tagValuesBack,
        TDataGraphForm::tagValuesTicks, TDataGraphForm::tagAllValues, TDataGraphForm::tagBar,
        TDataGraphForm::tagPointSymbol})
    MenuItem(first.optionsMenu, tag)->trigger();
  first.close();
  EXPECT_FALSE(settings.ReadBool("Graph/VVisible", true));
  EXPECT_EQ(settings.ReadInt("Graph/Line", -1), gltBar);
  EXPECT_EQ(settings.ReadInt("Graph/Point", -1), gptCircle);
  EXPECT_EQ(settings.ReadInt("GraphType", -5), -1);

  Open();
  const HValueGraph& g = Graph();
  EXPECT_FALSE(g.HScale().GridVisible());
  EXPECT_TRUE(g.HScale().GridMinVisible());
  EXPECT_TRUE(Graph().VScale().GridVisible());
  EXPECT_FALSE(Graph().VScale().GridMinVisible());
  EXPECT_FALSE(g.ShowValueBack());
  EXPECT_TRUE(g.ShowValueTick());
  EXPECT_TRUE(g.DrawAllValues());
  EXPECT_EQ(g.GraphLineType(), gltBar);
  EXPECT_EQ(g.PointType(), gptCircle);
  // The chosen field is not kept: a new graph starts on GGA HDOP.
  EXPECT_EQ(form->CurrentField(), FieldIdFromText("GGA HDOP"));
}

// Each option is read from its key, of its kind, when the window opens and written back when it
// closes; the menu shows it.
TEST_F(DataGraphFormTest, EveryOptionIsReadFromItsKeyAndWrittenBack)
{
  const struct {
    const char* key;
    bool yesNo;
    int stored; // not the default
    int tag;
    bool checked;
  } cases[] = {
      {"Graph/VVisible", true, 0, TDataGraphForm::tagHorzBig, false},
      {"Graph/VVMinVisible", true, 0, TDataGraphForm::tagHorzSmall, false},
      {"Graph/VHVisible", true, 0, TDataGraphForm::tagVertBig, false},
      {"Graph/VHMinVisible", true, 0, TDataGraphForm::tagVertSmall, false},
      {"Graph/VStateBk", true, 0, TDataGraphForm::tagValuesBack, false},
      {"Graph/VValueTick", true, 1, TDataGraphForm::tagValuesTicks, true},
      {"Graph/VAllValues", true, 1, TDataGraphForm::tagAllValues, true},
      {"Graph/Line", false, gltLine, TDataGraphForm::tagLine, true},
      {"Graph/Point", false, gptRect, TDataGraphForm::tagPointSymbol, false},
      {"Graph/RoundSteps", true, 0, TDataGraphForm::tagRoundSteps, false},
      {"Graph/MonthFirst", true, 1, TDataGraphForm::tagMonthFirst, true},
  };
  for (const auto& c : cases) {
    if (c.yesNo)
      settings.WriteBool(c.key, c.stored != 0);
    else
      settings.WriteInt(c.key, c.stored);
  }
  TDataGraphForm& graphForm = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    QAction* item = MenuItem(graphForm.optionsMenu, c.tag);
    ASSERT_NE(item, nullptr);
    item->setChecked(!c.checked);
    graphForm.MenuItemCheck(item);
    EXPECT_EQ(item->isChecked(), c.checked);
  }
  EXPECT_EQ(Graph().PointType(), gptRect);

  for (const auto& c : cases) {
    if (c.yesNo)
      settings.WriteBool(c.key, c.stored == 0);
    else
      settings.WriteInt(c.key, -1);
  }
  graphForm.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.yesNo)
      EXPECT_EQ(settings.ReadBool(c.key, c.stored == 0), c.stored != 0);
    else
      EXPECT_EQ(settings.ReadInt(c.key, -1), c.stored);
  }
}

// The options menu: the three submenus, then the menu's own options and the picture commands.
TEST_F(DataGraphFormTest, OptionsMenuHoldsItsItemsInOrder)
{
  TDataGraphForm& graphForm = Open();
  const auto text = [](const QAction* item) {
    return item->text().toStdString() + " " + std::to_string(item->data().toInt()) +
           (item->isCheckable() ? " checkable" : "");
  };
  std::vector<std::string> items;
  for (const QAction* item : graphForm.optionsMenu->actions()) {
    if (item->menu() != nullptr) {
      for (const QAction* subItem : item->menu()->actions())
        items.push_back(item->text().toStdString() + " / " + text(subItem));
    } else if (!item->isSeparator()) {
      items.push_back(text(item));
    }
  }
  const std::vector<std::string> expected = {
      "Horz grid / Big visible 100 checkable",
      "Horz grid / Small visible 101 checkable",
      "Vert grid / Big visible 102 checkable",
      "Vert grid / Small visible 103 checkable",
      "Graph type / Histogramm 107 checkable",
      "Graph type / Line 108 checkable",
      "Graph type / Bar 109 checkable",
      "Show values back 104 checkable",
      "Show values ticks 105 checkable",
      "Draw all values 106 checkable",
      "Draw point symbol 110 checkable",
      "Round steps 111 checkable",
      "Dates month first 112 checkable",
      "Save picture... 0",
      "Copy picture 0",
  };
  EXPECT_EQ(items, expected);
}

TEST_F(DataGraphFormTest, StoredGraphTypeChoosesAndFillsTheField)
{
  Append(EverySecond(5));
  settings.WriteInt("GraphType", 5);
  Open();
  EXPECT_EQ(form->cbTypes->currentIndex(), 5);
  EXPECT_EQ(Graph().ValueCount(), 5);
  // A type outside the list chooses the start of a new graph.
  form.reset();
  settings.WriteInt("GraphType", 99);
  Open();
  EXPECT_EQ(form->CurrentField(), FieldIdFromText("GGA HDOP"));
  settings.WriteInt("Graph/Line", 42);
  form.reset();
  Open();
  EXPECT_EQ(Graph().GraphLineType(), gltHisto);
}

// Before the menu shows, each tagged item takes its check mark from the graph.
TEST_F(DataGraphFormTest, MenuChecksItsItemsFromTheGraph)
{
  TDataGraphForm& graphForm = Open();
  Graph().SetGraphLineType(gltLine);
  Graph().VScale().SetGridMinVisible(false);
  Graph().SetPointType(gptCircle);
  QMenu* menu = graphForm.optionsMenu;
  for (QAction* item : menu->actions()) {
    if (item->menu() != nullptr)
      emit item->menu()->aboutToShow();
  }
  emit menu->aboutToShow();
  const struct {
    int tag;
    bool checked;
  } cases[] = {{100, true},  {101, true},  {102, true}, {103, false}, {104, true}, {105, false},
               {106, false}, {107, false}, {108, true}, {109, false}, {110, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    QAction* item = MenuItem(menu, c.tag);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isChecked(), c.checked);
  }
  MenuItem(menu, TDataGraphForm::tagPointSymbol)->trigger();
  EXPECT_EQ(Graph().PointType(), gptNone);
  MenuItem(menu, TDataGraphForm::tagHisto)->trigger();
  EXPECT_EQ(Graph().GraphLineType(), gltHisto);
  EXPECT_EQ(graphForm.mnuSavePicture->text(), "Save picture...");
  EXPECT_EQ(graphForm.mnuCopyPicture->text(), "Copy picture");
}

TEST_F(DataGraphFormTest, PictureIsSavedAsPngAndCopied)
{
  Append(EverySecond(30));
  TDataGraphForm& graphForm = Open();
  FillWith("GGA HDOP");
  const std::string file = folder.File("graph.png");
  ASSERT_TRUE(graphForm.SavePicture(QString::fromStdString(file)));
  QImage saved(QString::fromStdString(file));
  EXPECT_EQ(saved.size(), Graph().size());
  EXPECT_EQ(settings.ReadString("LastPath", ""), folder.File(""));
  EXPECT_TRUE(prompt.errors.empty());

  graphForm.CopyPicture();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), Graph().size());

  const std::string bad = folder.File("missing/graph.png");
  EXPECT_FALSE(graphForm.SavePicture(QString::fromStdString(bad)));
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0].rfind("Error...|Error save data\nFile: " + bad + "\nError: ", 0), 0u);
}

} // namespace
