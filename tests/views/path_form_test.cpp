// The path window: its controls and settings, the point lists it rebuilds on the track's
// notifications, zoom steps and limits, keys, and the mouse: pan, hover, double click, wheel.

#include "path_test_util.h"
#include "views/path/path_painter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

namespace {

// Presses the left button at start and moves the pointer by the offset, holding it. Points given
// in paint-box pixels move with the box as it scrolls: where the pointer is on the screen is what
// counts, so the move carries its global position.
void PressAndDrag(TPathForm& path, QPoint start, QPoint by)
{
  QTest::mousePress(path.PaintBox(), Qt::LeftButton, {}, start);
  QMouseEvent drag(QEvent::MouseMove, QPointF(start + by), path.PaintBox()->mapToGlobal(start + by),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(path.PaintBox(), &drag);
}

// Fixes every 3 m eastwards along a line.
std::vector<DataGPS> Line(int count, int32_t step = 3)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < count; ++i)
    records.push_back(Fix(500000 + i * step, 6000000));
  return records;
}

TEST_F(PathFormTest, OpensWithTheWrittenControlsAndDefaults)
{
  TPathForm& path = Open();
  EXPECT_EQ(path.windowTitle(), "Data path");
  EXPECT_EQ(path.size(), QSize(602, 250));
  EXPECT_EQ(path.btnRefresh->text(), "Refresh");
  EXPECT_EQ(path.cbType->count(), 2);
  EXPECT_EQ(path.cbType->itemText(0), "GGA");
  EXPECT_EQ(path.cbType->currentText(), "RMC");
  EXPECT_EQ(path.btnExport->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(path.mnuExportOzi->text(), "OZI Explorer track file...");
  EXPECT_TRUE(path.chDAll->isChecked());
  EXPECT_TRUE(path.chDFiltered->isChecked());
  EXPECT_FALSE(path.chDX->isChecked());
  EXPECT_EQ(path.btnInterval->value(), 10);
  EXPECT_EQ(path.btnInterval->minimum(), 0);
  EXPECT_FALSE(path.btnInterval->wrapping());
  EXPECT_EQ(path.Zoom(), 100);
  // At 100 % the paint box fills what the scroll box shows.
  EXPECT_EQ(path.PaintBox()->size(), path.BaseSize());
  EXPECT_EQ(path.BaseSize() + QSize(20, 20), path.ScrollBox()->maximumViewportSize());
  EXPECT_EQ(path.CurrentIndex(), -1);
  EXPECT_EQ(path.StatusText(0), "N");
  EXPECT_EQ(path.StatusText(2), "E");
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 0, Good: 0, All: 0");
}

TEST_F(PathFormTest, SettingsAreReadAtCreationAndWrittenAtClose)
{
  TPathForm& first = Open();
  first.chDAll->setChecked(false);
  first.chDFiltered->setChecked(false);
  first.btnInterval->setValue(25);
  first.cbType->setCurrentIndex(0);
  emit first.cbType->activated(0);
  first.chDX->setChecked(true);
  first.close();
  EXPECT_EQ(settings.ReadInt("Path/Interval", -1), 25);
  EXPECT_EQ(settings.ReadInt("Path/Type", -1), 0);
  EXPECT_TRUE(settings.ReadBool("Path/DX", false));

  TPathForm& second = Open();
  EXPECT_FALSE(second.chDAll->isChecked());
  EXPECT_FALSE(second.chDFiltered->isChecked());
  EXPECT_EQ(second.btnInterval->value(), 25);
  EXPECT_EQ(second.cbType->currentText(), "GGA");
  EXPECT_TRUE(second.chDX->isChecked());
}

TEST_F(PathFormTest, TrackWithoutUsablePositionsDrawsNothing)
{
  DataGPS noFix = Fix(500000, 6000000);
  noFix.GGA.Quality = 0;
  noFix.RMC.Status = 'V';
  Append({noFix, noFix, noFix});
  TPathForm& path = Open();
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 3, Good: 0, All: 0");
  // The plot is white, its margin grey, without a line on either.
  const QImage picture = Picture();
  ASSERT_FALSE(picture.isNull());
  const BoundsRect plot = path.PlotRect();
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x)
      ASSERT_EQ(ColorAt(picture, {x, y}), plot.Contains({x, y}) ? QColor(Qt::white) : QColor(128, 128, 128))
          << x << "," << y;
  }
  EXPECT_TRUE(path.StatusText(5).startsWith("0 ("));
}

TEST_F(PathFormTest, IntervalThinsTheFilteredPointsAtTheNextRecalculation)
{
  Append(Line(20));
  TPathForm& path = Open();
  struct Case {
    int interval;
    std::vector<int> good;
  };
  // 3 m apart: an interval of 10 m takes every fourth fix (12 m on from the last taken).
  const Case cases[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
                        {10, {0, 4, 8, 12, 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    path.btnInterval->setValue(c.interval);
    EXPECT_NE(path.Points().GoodPoints.Indexes, c.good); // not before the recalculation
    path.btnRefresh->click();
    EXPECT_EQ(path.Points().GoodPoints.Indexes, c.good);
    EXPECT_EQ(path.Points().AllPoints.Indexes.size(), 20u);
    EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), QString("Data: 20, Good: %1, All: 20").arg(c.good.size()));
  }
}

// Without a GGA sentence in a record there is no distance to measure: every filtered fix is
// taken whatever the interval. (The GGA values the filter reads are an earlier sentence's.)
TEST_F(PathFormTest, RmcOnlyRecordsAreAllTakenWhateverTheInterval)
{
  std::vector<DataGPS> records = Line(12);
  for (DataGPS& record : records)
    record.Flags = GPS_RMC;
  Append(records);
  TPathForm& path = Open();
  path.btnInterval->setValue(10);
  path.btnRefresh->click();
  EXPECT_EQ(path.Points().GoodPoints.Indexes.size(), 12u);
  path.cbType->setCurrentIndex(0);
  emit path.cbType->activated(0);
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 12, Good: 12, All: 12");
}

// A log of GGA alone (survey and marine receivers) shows its path at once; the stored choice
// stays for the next log that has both.
TEST_F(PathFormTest, ALogWithTheOtherTypeOnlyShowsThatTypeAndKeepsTheChoice)
{
  std::vector<DataGPS> ggaOnly = Line(6);
  for (DataGPS& record : ggaOnly)
    record.Flags = GPS_GGA | GPS_ZDA;
  Append(ggaOnly);
  TPathForm& path = Open();
  const std::string notice = "Path: the log has no RMC positions; GGA shown";
  EXPECT_EQ(path.cbType->currentText(), "GGA");
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 6, Good: 2, All: 6"); // 10 m apart
  EXPECT_TRUE(log.Has(notice));
  path.btnRefresh->click(); // said once per log
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), notice), 1);

  // The next log has both: the stored choice is shown again.
  track.Clear();
  Append(Line(4));
  track.NotifyChanged();
  EXPECT_EQ(path.cbType->currentText(), "RMC");
  // A choice made while both exist is kept.
  path.cbType->setCurrentIndex(0);
  emit path.cbType->activated(0);
  EXPECT_EQ(path.cbType->currentText(), "GGA");
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 4, Good: 1, All: 4");
  path.close();
  EXPECT_EQ(settings.ReadInt("Path/Type", -1), 0);
}

TEST_F(PathFormTest, FollowsTheTracksNotifications)
{
  TPathForm& path = Open();
  ASSERT_TRUE(Load(NmeaLog("haicom-305N.log")));
  const QString loaded = path.StatusText(TPathForm::kCountsPanel);
  EXPECT_TRUE(loaded.startsWith(QString("Data: %1, Good: ").arg(track.Count())))
      << loaded.toStdString();
  EXPECT_GT(path.Points().AllPoints.Indexes.size(), 50u);

  filter.MaxDOP = 0.1; // applied by the main window, then announced
  track.NotifyFilterChanged();
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), QString("Data: %1, Good: 0, All: %2")
                                    .arg(track.Count())
                                    .arg(path.Points().AllPoints.Indexes.size()));

  track.SelectRecord(7);
  EXPECT_EQ(path.CurrentIndex(), 7);
  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 0, Good: 0, All: 0");

  form.reset(); // the window leaves the track's lists
  track.NotifyChanged();
  track.NotifyFilterChanged();
  track.Append(Fix(1, 1));
  track.SelectRecord(0);
}

TEST_F(PathFormTest, ZoomStepsAndLimits)
{
  Append(Line(5));
  TPathForm& path = Open();
  path.btnZoomOut->click();
  EXPECT_EQ(path.Zoom(), 100);
  path.btnZoomIn->click();
  EXPECT_EQ(path.Zoom(), 200);
  const QSize base = path.BaseSize();
  EXPECT_EQ(path.PaintBox()->size(), base * 2);
  // The paint box stops short of the largest widget.
  for (int i = 0; i < 20; ++i)
    path.btnZoomIn->click();
  const int largest = path.Zoom();
  const int side = std::max(base.width(), base.height());
  EXPECT_LE(PaintBoxSide(side, largest), kMaxPaintBoxSide);
  EXPECT_GT(PaintBoxSide(side, 2 * largest), kMaxPaintBoxSide);
  EXPECT_EQ(path.PaintBox()->width(), PaintBoxSide(base.width(), largest));
  QTest::keyClick(&path, Qt::Key_Minus);
  EXPECT_EQ(path.Zoom(), largest / 2);
  QTest::keyClick(&path, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(path.Zoom(), largest);
}

// "+" and "-" keep the current record where it is on the screen while it is in view; out of
// view they keep the middle of the view.
TEST_F(PathFormTest, PlusAndMinusZoomAboutTheCurrentRecordInView)
{
  Append(Line(200, 5));
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  path.SetZoom(400);
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  horizontal->setValue(PixelOf(150).X - 100);
  vertical->setValue(PixelOf(150).Y - 60);
  track.SelectRecord(150);
  const auto onScreen = [&](PixelPoint at) {
    return path.PaintBox()->mapToGlobal(QPoint(at.X, at.Y));
  };
  const QPoint current = onScreen(PixelOf(150));
  struct Step {
    QToolButton* button;
    int zoom;
  };
  for (const Step& step : {Step{path.btnZoomIn, 800}, Step{path.btnZoomOut, 400}}) {
    step.button->click();
    EXPECT_EQ(path.Zoom(), step.zoom);
    EXPECT_LE((onScreen(PixelOf(150)) - current).manhattanLength(), 2);
  }

  horizontal->setValue(0); // the current record is out of view
  ASSERT_FALSE(path.VisibleRect().contains(PixelOf(150).X, PixelOf(150).Y));
  const QPoint middle = path.ScrollBox()->viewport()->rect().center();
  const auto planeAtMiddle = [&] {
    const QPoint at = path.PaintBox()->mapFrom(path.ScrollBox()->viewport(), middle);
    return Mapping().ToPlane({at.x(), at.y()});
  };
  const PlanePoint before = planeAtMiddle();
  path.btnZoomIn->click();
  EXPECT_EQ(path.Zoom(), 800);
  EXPECT_LE(std::abs(planeAtMiddle().Easting - before.Easting), 2 / Mapping().Scale());
}

// Fit, 0 and Home show the whole track again as at the first layout; in the interval's box 0
// and Home edit the number.
TEST_F(PathFormTest, FitShowsTheWholeTrackAsAtTheFirstLayout)
{
  Append(Line(200, 5));
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  const PixelPoint first = PixelOf(0);
  const PixelPoint last = PixelOf(199);
  const QPoint firstOnScreen = path.PaintBox()->mapToGlobal(QPoint(first.X, first.Y));
  const std::function<void()> fits[] = {[&] { path.btnFit->click(); },
                                        [&] { QTest::keyClick(path.cbType, Qt::Key_0); },
                                        [&] { QTest::keyClick(path.PaintBox(), Qt::Key_Home); }};
  for (const auto& fit : fits) {
    path.SetZoom(1600);
    path.ScrollBox()->horizontalScrollBar()->setValue(700);
    path.ScrollBox()->verticalScrollBar()->setValue(300);
    fit();
    EXPECT_EQ(path.Zoom(), 100);
    EXPECT_EQ(path.PaintBox()->size(), path.BaseSize());
    EXPECT_EQ(PixelOf(0), first);
    EXPECT_EQ(PixelOf(199), last);
    EXPECT_EQ(path.PaintBox()->mapToGlobal(QPoint(first.X, first.Y)), firstOnScreen);
  }

  path.SetZoom(800);
  path.btnInterval->setValue(1);
  QTest::keyClick(path.btnInterval, Qt::Key_End);
  QTest::keyClick(path.btnInterval, Qt::Key_0);
  QTest::keyClick(path.btnInterval, Qt::Key_Home);
  QTest::keyClick(path.btnInterval, Qt::Key_2);
  EXPECT_EQ(path.btnInterval->value(), 210);
  EXPECT_EQ(path.Zoom(), 800);
}

// Opposite corners of the plane, far apart: their pixels at the largest zoom stay exact, and
// going back from a pixel lands within a pixel's worth of metres.
TEST_F(PathFormTest, MappingAndItsInverseAtLargeExtentsDoNotOverflow)
{
  Append({Fix(-30000000, -30000000), Fix(30000000, 30000000), Fix(123456, -654321)});
  TPathForm& path = Open();
  for (int i = 0; i < 30; ++i)
    path.ZoomIn();
  ASSERT_GE(path.Zoom(), 1000000);
  const BoundsRect plot = path.PlotRect();
  // A square track in a wider than high plot: it spans the plot's height, centred.
  const PixelPoint southWest = PixelOf(0);
  const PixelPoint northEast = PixelOf(1);
  EXPECT_EQ(southWest.Y, plot.Bottom - 1);
  EXPECT_EQ(northEast.Y, plot.Top);
  EXPECT_TRUE(plot.Contains(southWest));
  EXPECT_TRUE(plot.Contains(northEast));
  EXPECT_NEAR(southWest.X - plot.Left, plot.Right - 1 - northEast.X, 1);

  const double metresPerPixel = 1 / Mapping().Scale();
  const PlanePoint back = Mapping().ToPlane(PixelOf(2));
  EXPECT_LE(std::abs(back.Easting - 123456), metresPerPixel);
  EXPECT_LE(std::abs(back.Northing + 654321), metresPerPixel);
}

TEST_F(PathFormTest, SinglePointHasZeroExtentAndIsDrawnWithoutError)
{
  Append({Fix(500000, 6000000)});
  TPathForm& path = Open();
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 1, Good: 1, All: 1");
  EXPECT_EQ(path.Points().ViewBounds, (PlaneBounds{500000, 6000000, 500000, 6000000, false}));
  EXPECT_FALSE(Picture().isNull());
  EXPECT_TRUE(path.StatusText(5).startsWith("0 ("));
  Hover(QPoint(150, 150));
  EXPECT_EQ(path.StatusText(4), "1/1"); // the table's numbers
}

TEST_F(PathFormTest, KeysScrollAndZoomBeforeTheControlsSeeThem)
{
  Append(Line(50));
  TPathForm& path = Open();
  path.SetZoom(800);
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  horizontal->setValue(500);
  vertical->setValue(500);
  path.cbType->setFocus();
  struct Case {
    Qt::Key key;
    int x;
    int y;
  };
  const Case cases[] = {
      {Qt::Key_D, 550, 500}, {Qt::Key_S, 550, 550}, {Qt::Key_A, 500, 550}, {Qt::Key_W, 500, 500}};
  for (const Case& c : cases) {
    QTest::keyClick(path.cbType, c.key);
    EXPECT_EQ(horizontal->value(), c.x);
    EXPECT_EQ(vertical->value(), c.y);
  }
  EXPECT_EQ(path.cbType->currentText(), "RMC");
  QTest::keyClick(path.btnInterval, Qt::Key_Plus);
  EXPECT_EQ(path.Zoom(), 1600);
  QTest::keyClick(path.PaintBox(), Qt::Key_X);
  EXPECT_EQ(path.Zoom(), 1600);
}

TEST_F(PathFormTest, HoverReportsTheNearestPointAndDoubleClickSelectsIt)
{
  Append({Fix(500000, 6000000), Fix(500100, 6000000, true), Fix(500200, 6000000)});
  TPathForm& path = Open();
  int selected = -1;
  struct Listener {
    void Select(int index) { *target = index; }
    int* target;
  } listener{&selected};
  track.SubscribeSelect(BindMethod<&Listener::Select>(&listener));

  const PixelPoint bad = PixelOf(1);
  Hover(QPoint(bad.X + 2, bad.Y - 3));
  EXPECT_EQ(path.Points().AllPoints.HoverIndex, 1);
  EXPECT_EQ(path.Points().GoodPoints.HoverIndex, 2); // the bad fix is not in the filtered list
  EXPECT_EQ(path.StatusText(4), "3/2"); // the table's numbers of records 2 and 1
  EXPECT_EQ(path.StatusText(TPathForm::kReasonPanel), "HDOP 5.50 > 4.90");
  const PlanePoint plane = Mapping().ToPlane({bad.X + 2, bad.Y - 3});
  EXPECT_EQ(path.StatusText(1), QString::number(plane.Northing, 'f', 2));
  EXPECT_EQ(path.StatusText(3), QString::number(plane.Easting, 'f', 2));

  QTest::mouseDClick(path.PaintBox(), Qt::LeftButton, {}, QPoint(bad.X + 2, bad.Y - 3));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(path.CurrentIndex(), 1);
  track.UnsubscribeSelect(BindMethod<&Listener::Select>(&listener));
}

// A click on a drawn point makes it current; a click beside the path, a pan, or with Options
// leaving it to the double click, a click at all, does not.
TEST_F(PathFormTest, AClickOnAPointMakesItCurrent)
{
  Append({Fix(500000, 6000000), Fix(500100, 6000000, true), Fix(500200, 6000000)});
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  const auto near = [&](int record) {
    return QPoint(PixelOf(record).X + 2, PixelOf(record).Y + 1);
  };
  QTest::mouseClick(path.PaintBox(), Qt::LeftButton, {}, near(1));
  EXPECT_EQ(track.CurrentRecord(), 1);
  EXPECT_EQ(path.CurrentIndex(), 1);

  QTest::mouseClick(path.PaintBox(), Qt::LeftButton, {}, near(2) + QPoint(0, 40));
  EXPECT_EQ(track.CurrentRecord(), 1) << "beside the path";

  QTest::mousePress(path.PaintBox(), Qt::LeftButton, {}, near(2) - QPoint(30, 0));
  QTest::mouseMove(path.PaintBox(), near(2));
  QTest::mouseRelease(path.PaintBox(), Qt::LeftButton, {}, near(2));
  EXPECT_EQ(track.CurrentRecord(), 1) << "a drag";

  settings.WriteBool("ClickSelects", false);
  QTest::mouseClick(path.PaintBox(), Qt::LeftButton, {}, near(2));
  EXPECT_EQ(track.CurrentRecord(), 1);
  Hover(near(2));
  QTest::mouseDClick(path.PaintBox(), Qt::LeftButton, {}, near(2));
  EXPECT_EQ(track.CurrentRecord(), 2);
}

// "Reasons" colours each refused point by the group of the check it fails, with a legend of the
// groups present in the visible part's corner.
TEST_F(PathFormTest, ReasonsColourTheRefusedPointsAndListTheirGroups)
{
  Append({Fix(500000, 6000000), Fix(500100, 6000000, true), Fix(500200, 6000000)});
  TPathForm& path = Open();
  path.chDAll->setChecked(false);
  path.chDFiltered->setChecked(false);
  const QColor dop = ReasonColor(FilterGroup::DOP);
  EXPECT_NE(ColorAt(Picture(), PixelOf(1)), dop);

  path.chDReasons->click();
  const QImage shown = Picture();
  EXPECT_EQ(ColorAt(shown, PixelOf(1)), dop);
  EXPECT_NE(ColorAt(shown, PixelOf(0)), dop); // a good point has no dot
  const QRect corner = path.VisibleRect().intersected(path.PaintBox()->rect());
  EXPECT_EQ(ColorAt(shown, {corner.left() + 9, corner.top() + 14}), dop); // the legend's dot
  EXPECT_NE(ColorAt(shown, {corner.left() + 9, corner.top() + 30}), ReasonColor(FilterGroup::NoFix));
}

TEST_F(PathFormTest, DoubleClickWithoutPointsSelectsNothing)
{
  DataGPS noFix;
  Append({noFix});
  TPathForm& path = Open();
  Hover(QPoint(100, 100));
  QTest::mouseDClick(path.PaintBox(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(path.StatusText(4), "-/-");
  EXPECT_EQ(path.CurrentIndex(), -1);
}

// Records a live source appends, announced together.
void Arrive(GPSDataArray& track, const std::vector<DataGPS>& records)
{
  const int first = track.Count();
  for (const DataGPS& record : records)
    track.Append(record);
  track.NotifyAppended(first);
}

// Points that arrive inside the path's bounds and points that widen them draw as the same
// track opened afresh draws, and the counts follow.
TEST_F(PathFormTest, AppendedPointsDrawAsTheWholeTrackDoes)
{
  TPathForm& path = Open();
  // Each arrival is painted before the next, as between a receiver's epochs.
  const auto arrive = [&](const std::vector<DataGPS>& records) {
    Arrive(track, records);
    Picture();
  };
  arrive(Line(20));
  arrive({Fix(500010, 6000000), Fix(500010, 6000000, true)}); // inside the bounds
  arrive({Fix(500100, 6000040)});                             // beyond them
  arrive(Line(3, 50));
  arrive({Fix(500040, 6000030, true)});
  const QImage grown = Picture();

  std::unique_ptr<TPathForm> grownForm = std::move(form);
  TPathForm& fresh = Open();
  EXPECT_EQ(grownForm->Points().AllPoints.Indexes, fresh.Points().AllPoints.Indexes);
  EXPECT_EQ(grownForm->Points().GoodPoints.Indexes, fresh.Points().GoodPoints.Indexes);
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), fresh.StatusText(TPathForm::kCountsPanel));
  EXPECT_EQ(path.StatusText(TPathForm::kCountsPanel), "Data: 27, Good: 10, All: 27");
  EXPECT_EQ(Picture(), grown);
  // The segments drawn, counted once each.
  EXPECT_EQ(path.StatusText(5).section(' ', 0, 0), fresh.StatusText(5).section(' ', 0, 0));
}

// Follow keeps the newest point in view at the zoom the user chose; panning turns it off and
// the view then stays; checking it again brings the newest point back.
TEST_F(PathFormTest, FollowKeepsTheNewestPointInViewUntilThePanning)
{
  Append({Fix(500000, 6000000), Fix(502000, 6001000)});
  TPathForm& path = Open();
  EXPECT_TRUE(path.IsFollowing());
  path.SetZoom(800);
  const auto showsNewest = [&] {
    const PixelPoint at = PixelOf(track.Count() - 1);
    return path.VisibleRect().contains(at.X, at.Y);
  };
  for (const DataGPS& record : {Fix(501900, 6000900), Fix(500100, 6000100), Fix(501000, 6000950)}) {
    Arrive(track, {record});
    EXPECT_TRUE(showsNewest()) << track.Count();
  }
  EXPECT_EQ(path.Zoom(), 800);

  const QPoint start = path.PaintBox()->mapFrom(path.ScrollBox()->viewport(), QPoint(100, 100));
  PressAndDrag(path, start, QPoint(-30, 20));
  QTest::mouseRelease(path.PaintBox(), Qt::LeftButton, {}, start + QPoint(-30, 20));
  EXPECT_FALSE(path.IsFollowing());
  EXPECT_FALSE(path.chFollow->isChecked());
  const QRect panned = path.VisibleRect();
  Arrive(track, {Fix(501950, 6000050)});
  EXPECT_EQ(path.VisibleRect(), panned);
  EXPECT_FALSE(showsNewest());

  path.chFollow->click();
  EXPECT_TRUE(path.IsFollowing());
  EXPECT_TRUE(showsNewest());
  EXPECT_EQ(path.Zoom(), 800);
  path.close();
  EXPECT_TRUE(settings.ReadBool("Path/Follow", false));
}

// The scroll keys and the scroll bars pan too.
TEST_F(PathFormTest, KeysAndScrollBarsTurnFollowOff)
{
  Append(Line(50));
  TPathForm& path = Open();
  path.SetZoom(800);
  const std::vector<std::pair<const char*, std::function<void()>>> pans = {
      {"D key", [&] { QTest::keyClick(&path, Qt::Key_D); }},
      {"scroll bar",
       [&] {
         path.ScrollBox()->horizontalScrollBar()->triggerAction(
             QAbstractSlider::SliderSingleStepAdd);
       }},
  };
  for (const auto& [name, pan] : pans) {
    SCOPED_TRACE(name);
    path.SetFollowing(true);
    pan();
    EXPECT_FALSE(path.IsFollowing());
  }
}

TEST_F(PathFormTest, LeftButtonDragPansTheView)
{
  Append(Line(50));
  TPathForm& path = Open();
  path.SetZoom(800);
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  horizontal->setValue(400);
  vertical->setValue(400);
  const QPoint start = path.PaintBox()->mapFrom(path.ScrollBox()->viewport(), QPoint(100, 100));
  PressAndDrag(path, start, QPoint(-30, 20));
  EXPECT_EQ(horizontal->value(), 430);
  EXPECT_EQ(vertical->value(), 380);
}

// The wheel zooms by the same steps, keeping the plane point under the pointer where it is.
TEST_F(PathFormTest, WheelZoomsAboutThePointer)
{
  Append(Line(200, 5));
  TPathForm& path = Open();
  path.SetZoom(400);
  path.ScrollBox()->horizontalScrollBar()->setValue(500);
  path.ScrollBox()->verticalScrollBar()->setValue(500);
  const QPoint pointer = path.PaintBox()->mapFrom(path.ScrollBox()->viewport(), QPoint(60, 70));
  const PlanePoint before = Mapping().ToPlane({pointer.x(), pointer.y()});
  const QPoint onScreen = path.PaintBox()->mapToGlobal(pointer);
  QWheelEvent up(QPointF(pointer), QPointF(onScreen), {}, QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(path.PaintBox(), &up);
  EXPECT_EQ(path.Zoom(), 800);
  const QPoint after = path.PaintBox()->mapFromGlobal(onScreen);
  const PlanePoint there = Mapping().ToPlane({after.x(), after.y()});
  const double metresPerPixel = 1 / Mapping().Scale();
  EXPECT_LE(std::abs(there.Easting - before.Easting), 2 * metresPerPixel);
  EXPECT_LE(std::abs(there.Northing - before.Northing), 2 * metresPerPixel);

  QWheelEvent down(QPointF(after), QPointF(onScreen), {}, QPoint(0, -240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(path.PaintBox(), &down);
  EXPECT_EQ(path.Zoom(), 200);
}

} // namespace

namespace {

const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

// A line's pixels lie at the point or beside it (a line's end pixel is not drawn).
bool LineAt(const QImage& picture, const QRect& shown, PixelPoint at)
{
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint pixel(at.X + dx - shown.left(), at.Y + dy - shown.top());
      if (picture.rect().contains(pixel) &&
          (picture.pixelColor(pixel) == kRed || picture.pixelColor(pixel) == kNavy))
        return true;
    }
  }
  return false;
}

// The pixels of the picture outside the plot that show a line's colour.
int LinePixelsOutside(const QImage& picture, const QRect& shown, const BoundsRect& plot)
{
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor color = picture.pixelColor(x, y);
      if ((color == kRed || color == kNavy) &&
          !plot.Contains({x + shown.left(), y + shown.top()}))
        ++count;
    }
  }
  return count;
}

} // namespace

// Tracks much wider than high and the other way round, in windows of either shape: at 100 %
// every point lies on the white plot, and the track's extremes reach its edges.
TEST_F(PathFormTest, AtTheSmallestZoomNoPointLeavesThePlot)
{
  struct Case {
    int32_t east;
    int32_t north;
    QSize window;
  };
  const Case cases[] = {{1000, 30, {602, 450}}, {30, 1000, {602, 450}}, {1000, 30, {300, 600}},
                        {400, 250, {602, 300}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.east << "x" << c.north);
    track.Clear();
    Append({Fix(500000, 6000000), Fix(500000 + c.east, 6000000 + c.north, true),
            Fix(500000 + c.east, 6000000), Fix(500000, 6000000 + c.north)});
    TPathForm& path = Open();
    path.resize(c.window);
    QApplication::processEvents();
    ASSERT_EQ(path.Zoom(), 100);
    const QRect shown = path.VisibleRect().intersected(path.PaintBox()->rect());
    const QImage picture = Picture();
    EXPECT_EQ(LinePixelsOutside(picture, shown, path.PlotRect()), 0);
    const BoundsRect plot = path.PlotRect();
    const PixelPoint southWest = PixelOf(0);
    const PixelPoint northEast = PixelOf(1);
    EXPECT_TRUE(southWest.X == plot.Left || southWest.Y == plot.Bottom - 1);
    EXPECT_TRUE(northEast.X == plot.Right - 1 || northEast.Y == plot.Top);
    EXPECT_TRUE(LineAt(picture, shown, PixelOf(2)));
  }
}

// The scroll bars move the view the way they point: right shows the east end, down the south.
TEST_F(PathFormTest, ScrollBarsMoveTheViewTheWayTheyPoint)
{
  Append({Fix(500000, 6000000), Fix(502000, 6000000), Fix(502000, 5999000)});
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  path.ZoomIn();
  ASSERT_EQ(path.Zoom(), 200);
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  const auto shows = [&](int record) {
    const PixelPoint at = PixelOf(record);
    const QRect shown = path.VisibleRect().intersected(path.PaintBox()->rect());
    return shown.contains(at.X, at.Y) && LineAt(Picture(), shown, at);
  };
  vertical->setValue(vertical->minimum());
  horizontal->setValue(horizontal->maximum());
  EXPECT_TRUE(shows(1));
  EXPECT_FALSE(shows(0));
  horizontal->setValue(horizontal->minimum());
  EXPECT_TRUE(shows(0));
  EXPECT_FALSE(shows(1));
  horizontal->setValue(horizontal->maximum());
  vertical->setValue(vertical->maximum());
  EXPECT_TRUE(shows(2));
}

// An RTK receiver's centimetres: a circle of 40 cm radius, drawn from the positions' fractions
// on distinct pixels at a high zoom, with no point of it lost to whole metres.
TEST_F(PathFormTest, SubMetreTrackLandsOnDistinctPixelsWhenZoomedIn)
{
  std::vector<DataGPS> records;
  for (int i = 0; i < 24; ++i) {
    const double angle = i * 2 * 3.14159265358979 / 24;
    const double east = 500000.5 + 0.4 * std::cos(angle);
    const double north = 6000000.5 + 0.4 * std::sin(angle);
    DataGPS record = Fix(static_cast<int32_t>(east), static_cast<int32_t>(north));
    record.RMC.Fraction = {static_cast<float>(north - std::trunc(north)),
                           static_cast<float>(east - std::trunc(east))};
    records.push_back(record);
  }
  Append(records);
  TPathForm& path = Open();
  path.btnInterval->setValue(0);
  path.btnRefresh->click();
  path.SetZoom(400);
  std::vector<std::pair<int, int>> pixels;
  for (int i = 0; i < track.Count(); ++i)
    pixels.emplace_back(PixelOf(i).X, PixelOf(i).Y);
  std::sort(pixels.begin(), pixels.end());
  EXPECT_EQ(std::unique(pixels.begin(), pixels.end()), pixels.end());
  // The hover search works in centimetres too: the point under the pointer is found.
  const PixelPoint seventh = PixelOf(7);
  Hover(QPoint(seventh.X, seventh.Y));
  EXPECT_EQ(path.Points().AllPoints.HoverIndex, 7);
}

// At 100 % the paint box follows the window's size; a zoom stays relative to it.
TEST_F(PathFormTest, PaintBoxGrowsWithTheWindow)
{
  Append(Line(20));
  TPathForm& path = Open();
  path.resize(800, 600);
  QApplication::processEvents();
  const QSize base = path.BaseSize();
  EXPECT_EQ(path.PaintBox()->size(), base);
  EXPECT_GT(base.width(), 700);
  EXPECT_GT(base.height(), 450);
  path.ZoomIn();
  path.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(path.Zoom(), 200);
  EXPECT_EQ(path.PaintBox()->size(), path.BaseSize() * 2);
}

// Whoever makes a record current, the window marks it and its status bar shows it: position,
// the table's number and the filter's reason, until the mouse points elsewhere.
TEST_F(PathFormTest, TheCurrentRecordShowsInTheStatusBarAndIsMarked)
{
  Append({Fix(500000, 6000000), Fix(500100, 6000000, true), Fix(500200, 6000000)});
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  track.SelectRecord(1);
  EXPECT_EQ(path.StatusText(1), "6000000.00");
  EXPECT_EQ(path.StatusText(3), "500100.00");
  EXPECT_EQ(path.StatusText(4), "2");
  EXPECT_EQ(path.StatusText(TPathForm::kReasonPanel), "HDOP 5.50 > 4.90");
  // The bad fix is on the red line only; its mark is drawn all the same.
  const PixelPoint bad = PixelOf(1);
  EXPECT_EQ(ColorAt(Picture(), {bad.X, bad.Y - 2}), QColor(0, 128, 0));
  EXPECT_EQ(ColorAt(Picture(), {bad.X - 8, bad.Y}), Qt::black);

  // A new window starts on the current record.
  TPathForm other(track, settings, filter);
  EXPECT_EQ(other.CurrentIndex(), 1);
  EXPECT_EQ(other.StatusText(4), "2");
}

// Beside the Mercator metres the readouts give degrees: the current record's own, and those of
// the point under the pointer; the record numbers' tooltip says which record of how many.
TEST_F(PathFormTest, ReadoutsGiveLatitudeAndLongitude)
{
  Append({FixAt(50.839, 4.346), FixAt(50.840203, 4.347110), FixAt(50.8405, 4.3475),
          FixAt(50.841, 4.348)});
  TPathForm& path = Open();
  track.SelectRecord(1);
  EXPECT_EQ(path.StatusText(TPathForm::kGeoPanel), "50.840203 N 4.347110 E");
  EXPECT_EQ(path.StatusTip(4), "Current record 2 of 4");

  path.SetZoom(1600); // a pixel is well under a metre
  const PixelPoint second = PixelOf(1);
  path.ScrollBox()->ensureVisible(second.X + 10, second.Y + 10);
  Hover(QPoint(second.X, second.Y));
  const QString text = path.StatusText(TPathForm::kGeoPanel);
  EXPECT_TRUE(text.startsWith("50.8402") && text.contains(" N 4.3471") && text.endsWith(" E"))
      << text.toStdString();
  EXPECT_EQ(path.StatusText(4), "2/2");
  EXPECT_EQ(path.StatusTip(4), "Nearest filtered record 2, nearest record 2, of 4");
}

// At the window's first size every caption and panel text shows whole: a narrow window puts
// the controls and the panels on more lines. Every panel says what it shows.
TEST_F(PathFormTest, NothingIsCutAtTheFirstSizeAndEveryPanelSaysWhatItShows)
{
  DataGPS refused = FixAt(50.840203, 4.347110);
  refused.GGA.HDOP = 25.5; // every panel has a text to show
  Append({FixAt(50.839, 4.346), refused, FixAt(50.841, 4.348)});
  TPathForm& path = Open();
  ASSERT_EQ(path.size(), QSize(602, 250));
  QApplication::processEvents();
  const PixelPoint second = PixelOf(1);
  Hover(QPoint(second.X, second.Y));
  Picture(); // the drawing time
  for (int panel = 0; panel < TPathForm::kStatusPanels; ++panel) {
    EXPECT_FALSE(path.StatusTip(panel).isEmpty()) << panel;
    EXPECT_FALSE(path.StatusText(panel).isEmpty()) << panel;
  }
  EXPECT_EQ(path.StatusTip(5), "Segments drawn (seconds taken)");
  for (QWidget* widget : path.findChildren<QWidget*>()) {
    const bool shown = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                       qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
    if (!shown || !widget->isVisible())
      continue;
    const QRect place(widget->mapTo(&path, QPoint(0, 0)), widget->size());
    SCOPED_TRACE(widget->metaObject()->className());
    EXPECT_GE(widget->width(), widget->sizeHint().width());
    EXPECT_TRUE(path.rect().contains(place));
  }
}

// A load after another log, or Clear, leaves nothing of the previous track's readouts.
TEST_F(PathFormTest, LoadAndClearResetTheReadouts)
{
  TPathForm& path = Open();
  ASSERT_TRUE(Load(NmeaLog("haicom-305N.log")));
  track.SelectRecord(20);
  const PixelPoint at = PixelOf(30);
  Hover(QPoint(at.X, at.Y));
  ASSERT_FALSE(path.StatusText(1).isEmpty());
  ASSERT_GE(path.Points().AllPoints.HoverIndex, 0);

  ASSERT_TRUE(Load(NmeaLog("nmea-rtk.log")));
  EXPECT_EQ(path.CurrentIndex(), -1);
  EXPECT_EQ(path.Points().AllPoints.HoverIndex, -1);
  for (int panel : {1, 3, 4, TPathForm::kReasonPanel})
    EXPECT_EQ(path.StatusText(panel), "") << panel;

  track.SelectRecord(3);
  EXPECT_FALSE(path.StatusText(1).isEmpty());
  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(path.CurrentIndex(), -1);
  EXPECT_EQ(path.StatusText(1), "");
  EXPECT_EQ(path.StatusText(4), "");
}
