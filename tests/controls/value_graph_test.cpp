/*
 * Drives a real HValueGraph widget, 400 by 300 and borderless, through its public calls and Qt
 * events, and checks what it stores, how it lays itself out and what it paints. The fixture sets
 * the scroll bars so that one time unit is one pixel from x = 78, and gives three colour entries,
 * of which entry 2 is blue on green. Most drawing tests either record strokes through
 * HOnDrawGraphLine or read pixels from Picture(). Handlers assigned to the graph's H* members stay
 * in force until they are reset. Tests that switch between stored values and owner-supplied values
 * therefore clear or replace them in a set order.
 */
#include "controls/value_graph.h"

#include "controls/graph_scale_math.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QRgb Rgb(TColor color)
{
  // Drops the alpha byte, so a colour compares with QImage pixels whatever their alpha; CountColor
  // and every pixel probe use the same mask.
  return ColorToQColor(color).rgb() & 0xFFFFFF;
}

// Scans every pixel, 120000 on the 400 x 300 picture, so it tells only whether and how often a
// colour appears, not where.
int CountColor(const QImage& image, TColor color)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) == Rgb(color);
  }
  return count;
}

// One recorded HOnDrawGraphLine call. Left and Right hold the stroke's start and end x, and Top
// and Bottom hold the y of its from and to values, so Top may lie below Bottom.
struct Stroke {
  MyRect line;
  TColor color;
  bool compressed;
  bool operator==(const Stroke&) const = default;
};

void PrintTo(const Stroke& s, std::ostream* out)
{
  *out << "{" << s.line.Left << "," << s.line.Top << "," << s.line.Right << "," << s.line.Bottom
       << " color " << std::hex << s.color << std::dec << (s.compressed ? " compressed}" : "}");
}

// A 400 x 300 graph without a border, so that the time scale spans x = 78..400 (its 322 pixels
// show 0..322: one time unit a pixel, 3 pixels = 3 units) and the value scale y = 0..232
// (0..100 shown).
class ValueGraphTest : public testing::Test {
protected:
  void SetUp() override
  {
    graph.resize(400, 300);
    graph.SetBorderType(HBOX_None);
    graph.show();
    // Range and window both 0..322 over the 322-pixel time area give one unit per pixel, so time t
    // sits at x = 78 + t; time 100, for example, is at x = 178.
    graph.HBar()->SetRange(0, 322, 0, 322);
    // The value window 0..100 spans y = 0..232; tests go through ValueToY rather than fixed y
    // values.
    graph.VBar()->SetRange(0, 100, 0, 100);
    // Only states 0, 1 and 2 have entries; any other state has none, which the run-colour tests
    // rely on.
    graph.SetColorsCount(3);
    graph.SetColor(0, {clYellow, clRed, 0});
    graph.SetColor(1, {clSilver, clGray, 0});
    graph.SetColor(2, {0x0000FF, 0x00FF00, 0});
  }

  void Add(const std::vector<HGraphValue>& values)
  {
    // Goes through AddValue one value at a time, so time order and the replacing of equal times
    // apply as for any caller.
    for (const HGraphValue& v : values)
      graph.AddValue(v.State, v.Tag, v.Time, v.Value);
  }
  // The strokes of one drawing, recorded instead of drawn.
  std::vector<Stroke> Strokes()
  {
    std::vector<Stroke> strokes;
    // The lambda holds the local vector by reference, so it is reset to nullptr right after
    // Picture(); left in place, the next drawing would write into a destroyed vector.
    graph.HOnDrawGraphLine = [&strokes](HCustomValueGraph*, HCanvas&, const HGraphValue&,
                                        const MyRect& r, const HGraphColor& cl, bool compress) {
      strokes.push_back({r, cl.Color, compress});
      return true;
    };
    graph.Picture();
    graph.HOnDrawGraphLine = nullptr;
    return strokes;
  }
  // The mouse moves over the graph without a button.
  void Move(QPoint point)
  {
    // Sent with sendEvent, so the graph has handled the move before Move returns and the cursor
    // can be checked at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(graph.mapToGlobal(point)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&graph, &move);
  }
  // Plain backgrounds: no grid, no cursor, no value bands.
  void PlainBackground()
  {
    // Grid lines, cursors and value bands would colour the probed pixels; with all of them off, a
    // probe sees either a stroke colour or the background.
    graph.HScale().SetGridVisible(false);
    graph.VScale().SetGridVisible(false);
    graph.HScale().SetCursorVisible(false);
    graph.VScale().SetCursorVisible(false);
    graph.SetShowValueBack(false);
  }

  HValueGraph graph;
};

TEST_F(ValueGraphTest, AddValueKeepsTimeOrderAndReplacesAnEqualTime)
{
  EXPECT_EQ(graph.AddValue(2, 30, 30, 3.5), 0);
  EXPECT_EQ(graph.AddValue(2, 10, 10, 1.5), 1);
  EXPECT_EQ(graph.AddValue(1, 20, 20, 2.5), 2);
  // Same time, 20, as the previous call, so it replaces that value, state and tag included, and
  // the count stays at three.
  EXPECT_EQ(graph.AddValue(0, 99, 20, 7.5), 2);
  ASSERT_EQ(graph.ValueCount(), 3);
  // Read back in time order 10, 20, 30, whatever order they were added in.
  const HGraphValue expected[] = {{2, 10, 10, 1.5}, {0, 99, 20, 7.5}, {2, 30, 30, 3.5}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    HGraphValue v;
    ASSERT_TRUE(graph.GetValue(i, v));
    EXPECT_EQ(v.State, expected[i].State);
    EXPECT_EQ(v.Tag, expected[i].Tag);
    EXPECT_EQ(v.Time, expected[i].Time);
    EXPECT_EQ(v.Value, expected[i].Value);
  }
  HGraphValue missing;
  EXPECT_FALSE(graph.GetValue(3, missing));
  EXPECT_FALSE(graph.GetValue(-1, missing));

  // SetValueAt keeps the time.
  ASSERT_TRUE(graph.SetValueAt(1, {1, 5, 999, 4.5}));
  HGraphValue v;
  ASSERT_TRUE(graph.GetValue(1, v));
  EXPECT_EQ(v.State, 1);
  EXPECT_EQ(v.Tag, 5);
  // SetValueAt was given time 999, but index 1 keeps time 20, so the time order cannot be broken
  // this way.
  EXPECT_EQ(v.Time, 20);
  EXPECT_EQ(v.Value, 4.5);
  // Index 3 is past the three values, so nothing is set.
  EXPECT_FALSE(graph.SetValueAt(3, v));

  graph.ClearValues();
  EXPECT_EQ(graph.ValueCount(), 0);
}

TEST_F(ValueGraphTest, ValueIndexAtGivesTheLastValueAtOrBeforeATime)
{
  // With no values the answer is -1.
  EXPECT_EQ(graph.ValueIndexAt(5), -1);
  Add({{2, 0, 10, 1}, {2, 1, 20, 1}, {2, 2, 30, 1}});
  const struct {
    double t;
    int index;
  } cases[] = {{5, 0}, {10, 0}, {15, 0}, {20, 1}, {29.999, 1}, {30, 2}, {1000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(graph.ValueIndexAt(c.t), c.index);
  }
}

TEST_F(ValueGraphTest, ValuesFromTheOwnerReplaceTheStore)
{
  Add({{2, 0, 1, 1}});
  const std::vector<HGraphValue> owned = {{0, 7, 10, 1}, {1, 8, 20, 2}};
  // Once both handlers are set, the count, reads and ValueIndexAt all use the owner's two values
  // and ignore the one stored value.
  graph.HOnGetValCount = [&owned](HCustomValueGraph*) { return static_cast<int>(owned.size()); };
  graph.HOnGetValue = [&owned](HCustomValueGraph*, int num, HGraphValue& c) {
    c = owned[static_cast<std::size_t>(num)];
    return true;
  };
  EXPECT_EQ(graph.ValueCount(), 2);
  HGraphValue v;
  ASSERT_TRUE(graph.GetValue(1, v));
  EXPECT_EQ(v.Tag, 8);
  // Index 2 equals the owner's count and is refused.
  EXPECT_FALSE(graph.GetValue(2, v));
  EXPECT_EQ(graph.ValueIndexAt(15), 0);
  EXPECT_EQ(graph.ValueIndexAt(25), 1);
}

TEST_F(ValueGraphTest, ColourListStartsWithFourEntriesAndFallsBackToTheDefaults)
{
  HValueGraph fresh;
  const HGraphColor initial[] = {
      {clWhite, clBlack, 0}, {clWhite, 0x008000, 0}, {clBlack, clWhite, 0}, {clBlack, clRed, 0}};
  ASSERT_EQ(fresh.ColorsCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fresh.GetColor(i).Color, initial[i].Color);
    EXPECT_EQ(fresh.GetColor(i).BkColor, initial[i].BkColor);
  }
  fresh.SetColorsCount(6);
  // Entries added by growing the list come as black on white.
  EXPECT_EQ(fresh.GetColor(5).Color, clBlack);
  EXPECT_EQ(fresh.GetColor(5).BkColor, clWhite);
  fresh.SetColorsCount(2);
  fresh.SetDefaultColor(0x123456);
  fresh.SetDefaultBkColor(0x654321);
  // Index 3 is past the two entries left, so this call changes nothing and the list stays at two.
  fresh.SetColor(3, {clRed, clRed, 0});
  EXPECT_EQ(fresh.ColorsCount(), 2);
  // Out-of-range indices, above or below, read as the default colour and background set just
  // before.
  EXPECT_EQ(fresh.GetColor(3).Color, 0x123456u);
  EXPECT_EQ(fresh.GetColor(3).BkColor, 0x654321u);
  EXPECT_EQ(fresh.GetColor(-1).Color, 0x123456u);
}

TEST_F(ValueGraphTest, LayoutTakesTheBarsScalesAndBorderAndSetsTheMinimumSize)
{
  // The time scale starts after the 18-pixel vertical bar and a 60-pixel value strip (18 + 60 =
  // 78) and ends above the 18-pixel horizontal bar (300 - 18 = 282). The value scale ends a
  // 50-pixel time strip higher, at 232.
  EXPECT_EQ(graph.HScaleRect(), (MyRect{78, 0, 400, 282}));
  EXPECT_EQ(graph.VScaleRect(), (MyRect{18, 0, 400, 232}));
  EXPECT_EQ(graph.HBar()->geometry(), QRect(78, 282, 322, 18));
  EXPECT_EQ(graph.VBar()->geometry(), QRect(0, 0, 18, 232));
  // The minimum is strip plus bar plus 30 in each direction: 108 by 98.
  EXPECT_EQ(graph.minimumSize(), QSize(60 + 18 + 30, 50 + 18 + 30));

  graph.SetBorderType(HBOX_Rect);
  graph.SetBorderMargin(2);
  // A rect border of width 1 plus margin 2 takes 3 pixels from each side: 78 + 3 = 81, 400 - 3 =
  // 397, 282 - 3 = 279.
  EXPECT_EQ(graph.HScaleRect(), (MyRect{81, 3, 397, 279}));
  // The minimum size grows by those 3 pixels only once per direction.
  EXPECT_EQ(graph.minimumSize(), QSize(60 + 18 + 3 + 30, 50 + 18 + 3 + 30));
  graph.HBar()->hide();
  // A hidden bar gives its 18 pixels back: the time scale reaches 300 - 3 = 297 and the value
  // scale 297 - 50 = 247.
  EXPECT_EQ(graph.HScaleRect(), (MyRect{81, 3, 397, 297}));
  EXPECT_EQ(graph.VScaleRect(), (MyRect{21, 3, 397, 247}));
}

TEST_F(ValueGraphTest, BorderWidthsByType)
{
  const struct {
    HBOX_Types type;
    int width;
  } cases[] = {{HBOX_None, 0},     {HBOX_Null, 0},    {HBOX_Raise, 1},  {HBOX_Lower, 1},
               {HBOX_Rect, 1},     {HBOX_Solid, 1},   {HBOX_Border, 1}, {HBOX_Frame, 2},
               {HBOX_Button, 2},   {HBOX_Control, 2}, {HBOX_Box, 4},    {HBOX_EdgeUp, 4},
               {HBOX_EdgeDown, 4}, {HBOX_HeavyBox, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(BorderWidth(c.type), c.width);
  }
}

TEST_F(ValueGraphTest, FewerThanThreeValuesDrawNothing)
{
  // Two values give no stroke at all; the third makes one stroke per pair, two in all.
  Add({{2, 0, 10, 10}, {2, 1, 20, 20}});
  EXPECT_TRUE(Strokes().empty());
  Add({{2, 2, 30, 30}});
  EXPECT_EQ(Strokes().size(), 2u);
}

// Values within 3 pixels of a run's first value merge into one stroke over the run's extremes:
// from the maximum down when the run starts at its maximum, else from the minimum up.
TEST_F(ValueGraphTest, RunWithinThreePixelsMergesFromItsFirstExtreme)
{
  const struct {
    const char* what;
    double first;
    int from;
    int to;
  } cases[] = {
      {"maximum first", 90, 90, 20}, {"minimum first", 40, 20, 90}, {"middle first", 60, 20, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's graph keeps its values between loop passes, so each case starts empty.
    graph.ClearValues();
    // Times 10, 11 and 12 sit at x = 88, 89 and 90, within 3 pixels of each other. Time 20, at x =
    // 98, is the first value beyond them, so the run's stroke spans 88..98 and the next stroke
    // 98..118.
    Add({{2, 0, 10, c.first}, {2, 1, 11, 90}, {2, 2, 12, 20}, {2, 3, 20, 60}, {2, 4, 40, 30}});
    const std::vector<Stroke> expected = {
        {{88, graph.ValueToY(c.from), 98, graph.ValueToY(c.to)}, 0x0000FF, true},
        {{98, graph.ValueToY(60), 118, graph.ValueToY(30)}, 0x0000FF, false},
    };
    EXPECT_EQ(Strokes(), expected);
  }
  // Drawing every value turns merging off: five values give one stroke per pair, four in all.
  graph.SetDrawAllValues(true);
  EXPECT_EQ(Strokes().size(), 4u);
}

// Each colour weighs the time its values cover in the run; a state without an entry weighs
// nothing, and a run of nothing else takes entry 0.
TEST_F(ValueGraphTest, RunTakesTheColourCoveringMostOfItsTime)
{
  const struct {
    const char* what;
    int states[3];
    TColor color;
  } cases[] = {
      {"no entries", {5, 5, 5}, clYellow},
      {"entry among missing ones", {5, 1, 5}, clSilver},
      {"longest wins", {1, 2, 2}, 0x0000FF},
      {"tie goes to the lower entry", {2, 1, 5}, clSilver},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    graph.ClearValues();
    // The run's pairs cover 1, 1 and 2 units by the states of their first values.
    Add({{c.states[0], 0, 10, 5},
         {c.states[1], 1, 11, 6},
         {c.states[2], 2, 12, 7},
         {2, 3, 14, 8},
         {2, 4, 40, 9}});
    const std::vector<Stroke> strokes = Strokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_TRUE(strokes[0].compressed);
    EXPECT_EQ(strokes[0].color, c.color);
  }
}

// The store merges long runs from block summaries; the owner's values are read one by one. Both
// must draw the same strokes, also with states that have no summary slot.
TEST_F(ValueGraphTest, StoredAndOwnedValuesDrawTheSameStrokes)
{
  std::vector<HGraphValue> values;
  for (int i = 0; i < 20000; ++i) {
    const int stretch = (i / 37) % 6;
    // In stretches of 37 values the state cycles 0, 1, 2, 0, then 9 and -1, neither of which has
    // an entry among the three colours.
    const int state = stretch == 4 ? 9 : (stretch == 5 ? -1 : stretch % 3);
    // 64 values share each time unit, so the times up to about 312 carry many values per pixel.
    // Every 1000th value dips 40 lower, putting extremes inside the runs.
    values.push_back({state, i, i / 64.0, 50 + ((i * 7919) % 97) * 0.5 - (i % 1000 == 0 ? 40 : 0)});
  }
  Add(values);
  // Drawn from the store first, before the owner's handlers are set.
  const std::vector<Stroke> stored = Strokes();
  graph.HOnGetValCount = [&values](HCustomValueGraph*) { return static_cast<int>(values.size()); };
  graph.HOnGetValue = [&values](HCustomValueGraph*, int num, HGraphValue& c) {
    c = values[static_cast<std::size_t>(num)];
    return true;
  };
  const std::vector<Stroke> owned = Strokes();
  EXPECT_GT(stored.size(), 90u);
  EXPECT_EQ(stored, owned);

  // A value changed after a drawing is seen by the next one.
  graph.HOnGetValCount = nullptr;
  graph.HOnGetValue = nullptr;
  // The time 0 passed here is not used, since SetValueAt keeps the stored time; the vector copy
  // keeps its own time so that both sources match.
  graph.SetValueAt(5000, {2, 5000, 0, 200});
  values[5000] = {2, 5000, values[5000].Time, 200};
  const std::vector<Stroke> changed = Strokes();
  graph.HOnGetValCount = [&values](HCustomValueGraph*) { return static_cast<int>(values.size()); };
  graph.HOnGetValue = [&values](HCustomValueGraph*, int num, HGraphValue& c) {
    c = values[static_cast<std::size_t>(num)];
    return true;
  };
  EXPECT_NE(changed, stored);
  // The owner's vector, changed the same way, must draw what the changed store drew.
  EXPECT_EQ(changed, Strokes());
}

TEST_F(ValueGraphTest, LineTypesDrawTheirShapes)
{
  PlainBackground();
  // Times 20, 120 and 220 put the values at x = 98, 198 and 298. The probes sit between the first
  // two: at x = 150 on the level of value 20, at x = 198 halfway between the two levels, and at x
  // = 150 five pixels below that halfway row.
  Add({{2, 0, 20, 20}, {2, 1, 120, 80}, {2, 2, 220, 50}});
  const int y20 = graph.ValueToY(20);
  const int y80 = graph.ValueToY(80);
  const QPoint histoTop(150, y20);
  const QPoint histoSide(198, (y20 + y80) / 2);
  const QPoint inBar(150, (y20 + y80) / 2 + 5);
  const struct {
    HGLineType type;
    bool top, side, bar;
  } cases[] = {
      {gltNone, false, false, false},
      {gltHisto, true, true, false},
      {gltBar, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    graph.SetGraphLineType(c.type);
    const QImage picture = graph.Picture();
    const auto drawn = [&](QPoint p) { return (picture.pixel(p) & 0xFFFFFF) == Rgb(0x0000FF); };
    EXPECT_EQ(drawn(histoTop), c.top);
    EXPECT_EQ(drawn(histoSide), c.side);
    EXPECT_EQ(drawn(inBar), c.bar);
  }
  // A slanted line crosses each row once.
  graph.SetGraphLineType(gltLine);
  const QImage picture = graph.Picture();
  int onLine = 0;
  // The segment from (98, y20) to (198, y80) crosses the halfway row once within x = 120..180, so
  // exactly one pixel there has the line colour.
  for (int x = 120; x < 180; ++x)
    onLine += (picture.pixel(x, (y20 + y80) / 2) & 0xFFFFFF) == Rgb(0x0000FF);
  EXPECT_EQ(onLine, 1);
  // The line type draws no horizontal step, so the histogram's top probe stays clear.
  EXPECT_NE(picture.pixel(histoTop) & 0xFFFFFF, Rgb(0x0000FF));
}

TEST_F(ValueGraphTest, PointTypesFillTheirBoxInTheBackgroundColour)
{
  PlainBackground();
  graph.SetGraphLineType(gltNone);
  Add({{2, 0, 20, 50}, {2, 1, 120, 50}, {2, 2, 220, 50}});
  // The first value's point, at time 20 (x = 98).
  const QPoint point(98, graph.ValueToY(50));
  const struct {
    HGPointType type;
    QRgb center;
  } cases[] = {{gptNone, Rgb(clSilver)}, {gptRect, Rgb(0x00FF00)}, {gptCircle, Rgb(0x00FF00)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    graph.SetPointType(c.type);
    EXPECT_EQ(graph.Picture().pixel(point) & 0xFFFFFF, c.center);
  }
  // The circle has a black outline just outside its box.
  graph.SetPointType(gptCircle);
  const QImage circle = graph.Picture();
  int outline = 0;
  // Looks for black up to 6 pixels below the centre, where the circle's outline must lie.
  for (int y = point.y() + 1; y <= point.y() + 6; ++y)
    outline += (circle.pixel(point.x(), y) & 0xFFFFFF) == Rgb(clBlack);
  EXPECT_GT(outline, 0);
}

// In print mode the strips and the graph area are white, lines are black, value bands are not
// filled and there is no cursor.
TEST_F(ValueGraphTest, PrintModeDrawsForPaper)
{
  graph.HScale().SetGridVisible(false);
  graph.VScale().SetGridVisible(false);
  Add({{2, 0, 20, 50}, {2, 1, 120, 50}, {2, 2, 220, 50}});
  graph.HScale().SetCursorValue(170);
  graph.VScale().SetCursorValue(80);
  std::vector<TColor> backgrounds;
  // Each handler records the colour and returns false; the picture is still painted, as the pixel
  // checks below show.
  const auto record = [&backgrounds](HCustomValueGraph*, HCanvas&, const MyRect&, bool,
                                     TColor color) {
    backgrounds.push_back(color);
    return false;
  };
  graph.HOnDrawLabelBk = record;
  graph.HOnDrawTickBk = record;
  graph.HOnDrawGraphBk = [&backgrounds](HCustomValueGraph*, HCanvas&, const MyRect&, TColor color) {
    backgrounds.push_back(color);
    return false;
  };
  const QImage screen = graph.Picture();
  // Five background calls in all from the three handlers, each reporting silver on screen.
  EXPECT_EQ(backgrounds, (std::vector<TColor>{clSilver, clSilver, clSilver, clSilver, clSilver}));
  EXPECT_EQ(screen.pixel(150, graph.ValueToY(50)) & 0xFFFFFF, Rgb(0x0000FF));
  // Above the line, at y = 40, the screen shows green, entry 2's background; on paper the same
  // spot is white.
  EXPECT_EQ(screen.pixel(150, 40) & 0xFFFFFF, Rgb(0x00FF00));
  // Over 100 pixels of 0x007900 on screen and none on paper tell the two drawings apart.
  EXPECT_GT(CountColor(screen, 0x007900), 100);

  // Without the bars the time scale spans x = 60..400 and the value scale y = 0..250.
  backgrounds.clear();
  QImage paper(400, 300, QImage::Format_RGB32);
  paper.fill(Qt::gray);
  {
    QPainter painter(&paper);
    HCanvas canvas(painter);
    graph.DrawTo(canvas, {0, 0, 400, 300}, true);
  }
  EXPECT_EQ(backgrounds, (std::vector<TColor>{clWhite, clWhite, clWhite, clWhite, clWhite}));
  // Without bars the value scale spans y = 0..250, so value 50 is found by the free ValueToY over
  // that rect, not by the screen layout.
  EXPECT_EQ(paper.pixel(150, ValueToY({0, 0, 400, 250}, 50, 100, 0)) & 0xFFFFFF, Rgb(clBlack));
  EXPECT_EQ(paper.pixel(150, 40) & 0xFFFFFF, Rgb(clWhite));
  EXPECT_EQ(CountColor(paper, 0x007900), 0);
  // No blue anywhere in the paper's graph area, x = 60..400 and y = 0..250: the line is black
  // there.
  EXPECT_EQ(CountColor(paper.copy(60, 0, 340, 250), 0x0000FF), 0);
  // The screen's cursors and layout are back after the printout.
  EXPECT_TRUE(graph.HScale().CursorVisible());
  // DrawTo leaves the on-screen cursor and the 78-pixel layout as they were.
  EXPECT_EQ(graph.HScaleRect(), (MyRect{78, 0, 400, 282}));
}

// The scales' events reach the graph's owner with the axis that asked; a zoom bar's change is
// reported as a change of bounds.
TEST_F(ValueGraphTest, ScaleEventsAreForwardedWithTheirAxis)
{
  graph.HScale().SetCursorValue(100);
  graph.VScale().SetCursorValue(50);
  // Labels become "v" on the value axis and "t" on a time axis, so any "?" would show a horizontal
  // label that is not flagged as time.
  graph.HOnFormatLabel = [](HCustomGraph*, bool vertical, bool isTime, const QString&, double,
                            QString& text) {
    text = vertical ? "v" : (isTime ? "t" : "?");
    return true;
  };
  std::vector<std::string> labels;
  graph.HOnDrawLabel = [&labels](HCustomGraph*, bool vertical, HCanvas&, const MyRect&,
                                 const QString& text) {
    labels.push_back((vertical ? "V:" : "H:") + text.toStdString());
    return true;
  };
  std::vector<bool> cursors;
  // Records only which axis each cursor belongs to: the time cursor first, then the value cursor.
  graph.HOnDrawCursor = [&cursors](HCustomGraph*, bool vertical, HCanvas&, int, int, int, int) {
    cursors.push_back(vertical);
    return true;
  };
  graph.Picture();
  ASSERT_FALSE(labels.empty());
  for (const std::string& label : labels)
    EXPECT_TRUE(label == "V:v" || label == "H:t") << label;
  EXPECT_NE(std::find(labels.begin(), labels.end(), "V:v"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "H:t"), labels.end());
  EXPECT_EQ(cursors, (std::vector<bool>{false, true}));

  int bounds = 0;
  graph.HOnBoundsChanged = [&bounds](HCustomGraph*) { ++bounds; };
  // Moving the value bar's window is reported once through HOnBoundsChanged.
  graph.VBar()->SetWindow(10, 20);
  EXPECT_EQ(bounds, 1);
}

TEST_F(ValueGraphTest, CursorFollowsTheMouseInsideTheControl)
{
  int changes = 0;
  graph.HOnCursorChange = [&changes](HCustomGraph*) { ++changes; };
  // x = 178 is time 178 - 78 = 100; y = 116 maps back through YToValue.
  Move({178, 116});
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(graph.HScale().CursorValue(), 100);
  EXPECT_DOUBLE_EQ(graph.VScale().CursorValue(), graph.YToValue(116));
  // The same point again changes nothing, so there is no second report.
  Move({178, 116});
  EXPECT_EQ(changes, 1);
  // x = 500 is outside the 400-wide control and is ignored.
  Move({500, 116});
  EXPECT_EQ(changes, 1);
  // Over the value strip the time is held to the window's start.
  Move({20, 116});
  EXPECT_EQ(changes, 2);
  EXPECT_DOUBLE_EQ(graph.HScale().CursorValue(), 0);
}

// A drag selects a time span; only a span wider than the bars' steps reaches HOnSelectFinish.
TEST_F(ValueGraphTest, DragSelectionFinishesOnlyWhenWiderThanTheSteps)
{
  graph.SetAutoSelect(gstHorizontal);
  graph.HBar()->SetStep(10);
  std::vector<std::vector<double>> finished;
  graph.HOnSelectFinish = [&finished](HCustomGraph*, double hs, double he, double vs, double ve) {
    finished.push_back({hs, he, vs, ve});
  };
  bool pressed = false;
  graph.OnMouseDown = [&pressed](HCustomGraph*, QMouseEvent*) { pressed = true; };

  // x = 228 is time 150. Pressing starts a selection drag, and OnMouseDown is not called.
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, {228, 100});
  EXPECT_TRUE(graph.Dragging());
  EXPECT_FALSE(pressed);
  // Moved to x = 233, time 155: a 5-unit span, narrower than the step of 10. Release therefore
  // ends the drag without HOnSelectFinish, and the selection returns to 0.
  QTest::mouseMove(&graph, {233, 110});
  EXPECT_DOUBLE_EQ(graph.HSelStart(), 150);
  EXPECT_DOUBLE_EQ(graph.HSelEnd(), 155);
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, {233, 110});
  EXPECT_TRUE(finished.empty());
  EXPECT_FALSE(graph.Dragging());
  EXPECT_EQ(graph.HSelStart(), 0);

  // Dragged leftwards: the start follows the mouse.
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, {228, 100});
  // From 150 back to 50 the span is 100 units. The start is reported as 50 and the end as 150, and
  // the value span is the full 0..100.
  QTest::mouseMove(&graph, {128, 100});
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, {128, 100});
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], (std::vector<double>{50, 150, 0, 100}));
}

TEST_F(ValueGraphTest, DraggedSpanIsInvertedOverTheGraph)
{
  PlainBackground();
  graph.SetAutoSelect(gstHorizontal);
  const QRgb before = graph.Picture().pixel(200, 100) & 0xFFFFFF;
  // Dragging over times 100..200 (x = 178..278) inverts x = 200 (XOR 0xFFFFFF) but leaves x = 300
  // as it was; after release the colour is back.
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, {178, 100});
  QTest::mouseMove(&graph, {278, 100});
  const QImage dragging = graph.Picture();
  EXPECT_EQ(dragging.pixel(200, 100) & 0xFFFFFF, before ^ 0xFFFFFF);
  EXPECT_EQ(dragging.pixel(300, 100) & 0xFFFFFF, before);
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, {278, 100});
  EXPECT_EQ(graph.Picture().pixel(200, 100) & 0xFFFFFF, before);
}

// A value past the range moves the range on to the next multiple of BackoffWidth, quietly, and
// drops the stored values that fell before it; a locked scale holds the range.
TEST_F(ValueGraphTest, ValuePastTheRangeScrollsItOn)
{
  // Range 0..100 with a window of 40..60 and a backoff step of 25.
  graph.HBar()->SetRange(0, 100, 40, 60);
  graph.BackoffWidth().SetValue(25);
  int bounds = 0;
  graph.HOnBoundsChanged = [&bounds](HCustomGraph*) { ++bounds; };
  Add({{2, 0, 10, 1}, {2, 1, 45, 1}, {2, 2, 60, 1}});
  // Time 130 is past the maximum of 100. Two steps of 25 reach 150, which covers 130, so range and
  // window both move by 50, to 50..150 and 90..110. Values at 10 and 45 now fall before 50 and are
  // dropped, leaving 60 at index 0 and the new value at 1, with no HOnBoundsChanged report.
  EXPECT_EQ(graph.AddValue(2, 3, 130, 1), 1);
  EXPECT_EQ(graph.HBar()->Min(), 50);
  EXPECT_EQ(graph.HBar()->Max(), 150);
  EXPECT_EQ(graph.HBar()->Start(), 90);
  EXPECT_EQ(graph.HBar()->Finish(), 110);
  EXPECT_EQ(bounds, 0);
  HGraphValue first;
  ASSERT_TRUE(graph.GetValue(0, first));
  EXPECT_EQ(first.Time, 60);

  graph.HScale().SetLocked(true);
  // Locked, a value at 400 is kept (three values in all), but the range stays at 150.
  graph.AddValue(2, 4, 400, 1);
  graph.HScale().SetLocked(false);
  EXPECT_EQ(graph.HBar()->Max(), 150);
  EXPECT_EQ(graph.ValueCount(), 3);
}

TEST_F(ValueGraphTest, WheelZoomsTheTimeWindowAboutTheMouse)
{
  graph.HBar()->SetStep(1);
  const QPoint at(178, 100); // time 100
  // One notch forward (angle delta 120) with the mouse at time 100.
  QWheelEvent wheel(QPointF(at), QPointF(graph.mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&graph, &wheel);
  // The window shrinks to 0.8 of 322 units, 257.6, with time 100 still within a unit of x = 178.
  EXPECT_NEAR(graph.HBar()->Finish() - graph.HBar()->Start(), 322 * 0.8, 1e-9);
  EXPECT_NEAR(graph.XToValue(178), 100, 1);
  QWheelEvent back(QPointF(at), QPointF(graph.mapToGlobal(at)), QPoint(), QPoint(0, -240),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Two notches back end at the full range, exactly 0..322.
  QApplication::sendEvent(&graph, &back);
  EXPECT_EQ(graph.HBar()->Start(), 0);
  EXPECT_EQ(graph.HBar()->Finish(), 322);
}

} // namespace
