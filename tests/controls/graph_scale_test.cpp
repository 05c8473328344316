/*
 * Tests HGraphScale by drawing it with QPainter into a white QImage, then checking the pixels and
 * the arguments its draw events receive. The fixture sends OnSizeChange and OnNeedRepaint into
 * notes. Each Draw call installs label, background, selection and cursor events that record what
 * they are given, then calls the scale's own Draw. Expected pixel positions come from ScaleTicks,
 * fed the same rectangle and the steps the scale reports through CurrentStep and CurrentBigStep,
 * so those are read only after a Draw.
 */
#include "controls/graph_scale.h"

#include "controls/day_time.h"
#include "controls/graph_scale_math.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drops the alpha byte, so a colour can be compared with an image pixel masked the same way.
QRgb Rgb(TColor color)
{
  return ColorToQColor(color).rgb() & 0xFFFFFF;
}

// One OnDrawLabel call: the text box the scale passes and the label text.
struct DrawnLabel {
  MyRect box;
  QString text;
};

// A scale drawing into a white image, recording its labels, selections, backgrounds and cursor.
class GraphScaleTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Notes keep call order, so a test can tell a size change that also asks for a repaint from a
    // repaint alone.
    scale.OnSizeChange = [this](HCustomGraphScale*) { notes.push_back("size"); };
    scale.OnNeedRepaint = [this](HCustomGraphScale*) { notes.push_back("repaint"); };
  }

  // Draws the range a..b into an image of r's size; the events record, and draw nothing
  // themselves unless handleLabels is set.
  QImage Draw(const MyRect& r, double a, double b, bool printMode = false)
  {
    // The image spans 0..Right by 0..Bottom, so the rectangles used here start at the origin to
    // cover it exactly.
    QImage image(r.Right, r.Bottom, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    HCanvas canvas(painter);
    // Only labels are cleared per call; backgrounds, selections and cursors pile up across Draw
    // calls, so tests read back() or clear them first.
    labels.clear();
    scale.OnDrawLabel = [this](HCustomGraphScale*, HCanvas&, const MyRect& box,
                               const QString& text) {
      labels.push_back({box, text});
      // The returned flag tells the scale whether the event handled the label; every test here
      // leaves it true.
      return handleLabels;
    };
    scale.OnDrawBk = [this](HCustomGraphScale*, HCanvas&, const MyRect& rect, int labelPart,
                            int tickPart, TColor color) {
      backgrounds.push_back({rect, labelPart, tickPart, color});
      // Returning false leaves the drawing to the scale, which is why the background colour,
      // selection brush and cursor pen show up in the image.
      return false;
    };
    scale.OnDrawSelection = [this](HCustomGraphScale*, HCanvas&, const MyRect&,
                                   const MyRect& band) {
      selections.push_back(band);
      return false;
    };
    scale.OnDrawCursor = [this](HCustomGraphScale*, HCanvas&, int x, int y, int x1, int y1) {
      cursors.push_back({x, y, x1, y1});
      return false;
    };
    scale.Draw(canvas, r, printMode, a, b);
    return image;
  }

  std::vector<std::string> LabelTexts() const
  {
    std::vector<std::string> texts;
    for (const DrawnLabel& label : labels)
      texts.push_back(label.text.toStdString());
    return texts;
  }

  struct Background {
    MyRect rect;
    int labelPart;
    int tickPart;
    TColor color;
  };

  // Each test gets a fresh scale with the defaults that InitialSettings lists.
  HGraphScale scale;
  std::vector<std::string> notes;
  std::vector<DrawnLabel> labels;
  bool handleLabels = true;
  std::vector<Background> backgrounds;
  std::vector<MyRect> selections;
  std::vector<MyRect> cursors; // x, y, x1, y1
};

TEST_F(GraphScaleTest, InitialSettings)
{
  EXPECT_FALSE(scale.TimeValue());
  EXPECT_DOUBLE_EQ(scale.MinValue().Value(), 0.1);
  EXPECT_DOUBLE_EQ(scale.BigValue().Value(), 1);
  EXPECT_EQ(scale.SpaceSize(), 5);
  EXPECT_EQ(scale.Color(), 0xCECECEu);
  EXPECT_TRUE(scale.Transparent());
  EXPECT_EQ(scale.SelectionStart().Value(), 0);
  EXPECT_EQ(scale.SelectionEnd().Value(), 0);
  EXPECT_TRUE(scale.SelectionOnLabels());
  EXPECT_EQ(scale.SelectionBrush(), HBrush(0xACACAC));
  EXPECT_TRUE(scale.SelectionVisible());
  EXPECT_FALSE(scale.CursorVisible());
  EXPECT_TRUE(scale.CursorOnGrid());
  EXPECT_EQ(scale.CursorPen(), HPen(0x007900));
  EXPECT_EQ(scale.LabelFormat(), QStringLiteral("##.###"));
  EXPECT_EQ(scale.LabelWidth(), 30);
  EXPECT_FALSE(scale.LabelOnEvery());
  EXPECT_FALSE(scale.LabelLastFull());
  EXPECT_FALSE(scale.LabelFirstFull());
  EXPECT_FALSE(scale.LabelWordWrap());
  EXPECT_EQ(scale.LabelAlign(), taCenter);
  EXPECT_EQ(scale.LabelPointColor(), 255u);
  EXPECT_EQ(scale.LabelPointBkColor(), 0x8CB1FFu);
  EXPECT_EQ(scale.LabelPointType(), lptLine);
  EXPECT_EQ(scale.LabelMargin(), 2);
  EXPECT_EQ(scale.LabelFont().Font().pointSize(), 6);
  EXPECT_TRUE(scale.LabelsVisible());
  EXPECT_TRUE(scale.TicksVisible());
  EXPECT_EQ(scale.TickMinWidth(), 5);
  EXPECT_EQ(scale.TickWidth(), 5);
  EXPECT_EQ(scale.TickWidthBig(), 10);
  EXPECT_EQ(scale.TickColor(), 0u);
  EXPECT_EQ(scale.TickColorChanged(), 0x808080u);
  EXPECT_EQ(scale.TickColorShadow(), 0xFFFFFFu);
  EXPECT_TRUE(scale.TicksMinVisible());
  EXPECT_TRUE(scale.GridVisible());
  EXPECT_TRUE(scale.GridMinVisible());
  EXPECT_EQ(scale.GridPen(), HPen(0xFF8080));
  EXPECT_EQ(scale.GridBigPen(), HPen(0xFF2020));
  EXPECT_FALSE(scale.Vertical());
  // Both current steps stay 0 until a Draw has chosen them.
  EXPECT_EQ(scale.CurrentStep(), 0);
  EXPECT_EQ(scale.CurrentBigStep(), 0);
}

TEST_F(GraphScaleTest, SettingsNotifyByTheirGroup)
{
  // Each change runs once and its notes are compared. The table shows three groups: layout
  // settings send size then repaint, look-only settings and pens, brushes and fonts changed in
  // place send repaint, and selection and cursor values send nothing. Setting a value the scale
  // already has, as in the second space size, is silent.
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"size", [&] { scale.SetSpaceSize(7); }, {"size", "repaint"}},
      {"size again", [&] { scale.SetSpaceSize(7); }, {}},
      {"label width", [&] { scale.SetLabelWidth(40); }, {"size", "repaint"}},
      {"label format", [&] { scale.SetLabelFormat(QStringLiteral("0.0")); }, {"size", "repaint"}},
      {"ticks visible", [&] { scale.SetTicksVisible(false); }, {"size", "repaint"}},
      {"colour", [&] { scale.SetColor(0x123456); }, {"repaint"}},
      {"grid visible", [&] { scale.SetGridVisible(false); }, {"repaint"}},
      {"pen inside", [&] { scale.GridPen().SetColor(clRed); }, {"repaint"}},
      {"whole pen", [&] { scale.SetCursorPen(HPen(clRed, 2)); }, {"repaint"}},
      {"brush inside", [&] { scale.SelectionBrush().SetColor(clYellow); }, {"repaint"}},
      {"font inside", [&] { scale.LabelFont().SetColor(clRed); }, {"repaint"}},
      {"whole font", [&] { scale.SetLabelFont(HFont(QFont(), clRed)); }, {"size", "repaint"}},
      {"step", [&] { scale.MinValue().SetValue(0.5); }, {"repaint"}},
      {"vertical", [&] { scale.SetVertical(true); }, {"size", "repaint"}},
      {"selection", [&] { scale.SelectionStart().SetValue(3); }, {}},
      {"cursor", [&] { scale.SetCursorValue(3); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notes.clear();
    c.change();
    EXPECT_EQ(notes, c.expected);
  }
  notes.clear();
  // Locking silences every notification but still stores each value; SetVertical(false) after the
  // earlier SetVertical(true) shows that the setter still ran.
  scale.SetLocked(true);
  scale.SetSpaceSize(9);
  scale.GridPen().SetColor(clBlack);
  scale.SetVertical(false);
  EXPECT_TRUE(notes.empty()) << "a locked scale tells nobody";
  EXPECT_EQ(scale.SpaceSize(), 9);
  EXPECT_FALSE(scale.Vertical());
}

TEST_F(GraphScaleTest, StepsAreNormalised)
{
  const struct {
    double min, big;
    double expectedMin, expectedBig;
  } cases[] = {
      {0, 0, 0.01, 0.05}, {5, 1, 1, 5},       {2, 2, 2, 10},
      {-1, 3, 0.01, 3},   {1e-8, 1, 1e-8, 1}, {0.5, -2, 0.01, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ", " << c.big);
    notes.clear();
    scale.SetSteps(c.min, c.big);
    EXPECT_DOUBLE_EQ(scale.MinValue().Value(), c.expectedMin);
    EXPECT_DOUBLE_EQ(scale.BigValue().Value(), c.expectedBig);
    EXPECT_EQ(notes, (std::vector<std::string>{"repaint"})) << "one notification for both";
  }
  // The last case left the small step at 0.01, so 0.001 falls below it.
  scale.BigValue().SetValue(0.001);
  EXPECT_DOUBLE_EQ(scale.MinValue().Value(), 0.001) << "a big step below the small one swaps them";
  EXPECT_DOUBLE_EQ(scale.BigValue().Value(), 0.01);
}

TEST_F(GraphScaleTest, ThicknessCountsTheVisibleStrips)
{
  // 50 is the 35-pixel label strip plus the 15-pixel tick strip, the parts
  // BackgroundGetsTheStripParts sees; each strip drops out when hidden.
  EXPECT_EQ(scale.Thickness(), 50);
  scale.SetLabelsVisible(false);
  EXPECT_EQ(scale.Thickness(), 15);
  scale.SetTicksVisible(false);
  EXPECT_EQ(scale.Thickness(), 0);
  scale.SetLabelsVisible(true);
  EXPECT_EQ(scale.Thickness(), 35);
}

TEST_F(GraphScaleTest, AssignCopiesSettingsButNotCursorOrEvents)
{
  HGraphScale source;
  source.SetVertical(true);
  source.SetTimeValue(true);
  source.SetSteps(kDaySecond, kDayMinute);
  source.SetLabelFormat(QStringLiteral("hh:nn"));
  source.SetLabelWidth(44);
  source.SetTransparent(false);
  source.GridPen().SetColor(clRed);
  source.LabelFont().SetPixelSize(8);
  source.SelectionEnd().SetValue(12);
  source.SetCursorValue(7);
  source.OnNeedRepaint = [](HCustomGraphScale*) {
    ADD_FAILURE() << "the source's event must not be copied";
  };
  scale.SetCursorValue(3);
  notes.clear();
  // Assign sends one size and one repaint for the whole copy, not one pair per setting.
  scale.Assign(source);
  EXPECT_EQ(notes, (std::vector<std::string>{"size", "repaint"}));
  EXPECT_TRUE(scale.Vertical());
  EXPECT_TRUE(scale.TimeValue());
  EXPECT_DOUBLE_EQ(scale.MinValue().Value(), kDaySecond);
  EXPECT_DOUBLE_EQ(scale.BigValue().Value(), kDayMinute);
  EXPECT_EQ(scale.LabelFormat(), QStringLiteral("hh:nn"));
  EXPECT_EQ(scale.LabelWidth(), 44);
  EXPECT_FALSE(scale.Transparent());
  EXPECT_EQ(scale.GridPen().Color(), clRed);
  EXPECT_EQ(scale.LabelFont().Font().pixelSize(), 8);
  EXPECT_EQ(scale.SelectionEnd().Value(), 12);
  // The target keeps its own cursor value of 3, not the source's 7.
  EXPECT_EQ(scale.CursorValue(), 3);
  notes.clear();
  scale.GridPen().SetColor(clBlack);
  EXPECT_EQ(notes, (std::vector<std::string>{"repaint"})) << "the target's own pens still report";
}

TEST_F(GraphScaleTest, FormatLabelAsksTheEventFirst)
{
  EXPECT_EQ(scale.FormatLabel(2.5), QStringLiteral("2.5"));
  scale.SetTimeValue(true);
  scale.SetLabelFormat(QStringLiteral("hh':'nn"));
  // Day number 32874 is 1 January 1990 at midnight, so .75 of a day is 18:00.
  EXPECT_EQ(scale.FormatLabel(32874.75), QStringLiteral("18:00"));
  scale.OnFormatLabel = [](HCustomGraphScale*, bool isTime, const QString& format, double value,
                           QString& out) {
    // Returning false hands the value to the built-in formatting, as the last call shows with
    // 18:00.
    if (value > 1)
      return false;
    // isTime arrives as true and QString::arg prints it as 1.
    out = QStringLiteral("%1 %2 %3").arg(isTime).arg(format).arg(value);
    return true;
  };
  EXPECT_EQ(scale.FormatLabel(0.5), QStringLiteral("1 hh':'nn 0.5"));
  EXPECT_EQ(scale.FormatLabel(32874.75), QStringLiteral("18:00"));
}

TEST_F(GraphScaleTest, RangeNarrowerThanTheSmallStepDrawsNothing)
{
  scale.SetTransparent(false);
  scale.SetCursorVisible(true);
  scale.SetCursorValue(0.05);
  // 0.09 is below the default small step of 0.1, so even an opaque background and a visible cursor
  // inside the range leave the image untouched.
  const QImage image = Draw({0, 0, 300, 60}, 0, 0.09);
  QImage white(image.size(), image.format());
  white.fill(Qt::white);
  EXPECT_EQ(image, white);
  EXPECT_TRUE(backgrounds.empty());
  EXPECT_TRUE(cursors.empty());
  EXPECT_EQ(scale.CurrentStep(), 0);
}

TEST_F(GraphScaleTest, BackgroundGetsTheStripParts)
{
  Draw({0, 0, 300, 60}, 0, 10);
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0].rect, (MyRect{0, 0, 300, 60}));
  EXPECT_EQ(backgrounds[0].labelPart, 35);
  EXPECT_EQ(backgrounds[0].tickPart, 15);
  EXPECT_EQ(backgrounds[0].color, clNone) << "transparent";

  scale.SetTransparent(false);
  const QImage image = Draw({0, 0, 300, 60}, 0, 10);
  EXPECT_EQ(backgrounds.back().color, 0xCECECEu);
  // The bottom-right corner lies in the label strip, which is filled with Color once the scale is
  // not transparent.
  EXPECT_EQ(image.pixel(299, 59) & 0xFFFFFF, Rgb(0xCECECE));

  // Strips too thick for the rectangle: no room beyond the ticks, nothing drawn.
  backgrounds.clear();
  // A height equal to Thickness is already too small to draw anything.
  Draw({0, 0, 300, 50}, 0, 10);
  EXPECT_TRUE(backgrounds.empty());
}

TEST_F(GraphScaleTest, TickColourShowsWhetherTheStepGrew)
{
  scale.SetTimeValue(true);
  scale.SetSteps(kDaySecond, kDayMinute);
  scale.SetTickColorShadow(0x00FF00);
  const MyRect r{0, 0, 300, 60};
  const double lo = 45000.5;
  // An hour over 300 pixels is 12 seconds a pixel. Doubling the one-second step, 32 seconds spans
  // about 2.7 pixels and 64 seconds about 5.3, the first at or above the default TickMinWidth of
  // 5, and a grown step draws small ticks in TickColorChanged. Over 50 seconds each second already
  // spans 6 pixels, so the step stays and the ticks use TickColor.
  const struct {
    double range;
    double step;
    TColor tickColor;
  } cases[] = {
      {1.0 / 24, 64 * kDaySecond, 0x808080},   // an hour: the step grew
      {50 * kDaySecond, kDaySecond, 0x000000}, // 50 seconds: 6 pixels a second
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // The ends go in high end first, while ScaleTicks below gets them low end first.
    const QImage image = Draw(r, lo + c.range, lo);
    EXPECT_NEAR(scale.CurrentStep() / c.step, 1, 1e-9);
    // As both steps grow, the big step keeps its ratio of 60 to the small one.
    EXPECT_NEAR(scale.CurrentBigStep() / scale.CurrentStep(), 60, 1e-9);
    const auto ticks =
        ScaleTicks(r, false, lo, lo + c.range, scale.CurrentStep(), scale.CurrentBigStep());
    ASSERT_GT(ticks.size(), 3u);
    for (const ScaleTick& tick : ticks) {
      SCOPED_TRACE(tick.pos);
      // Tick edge 10: a small tick is its colour with the shadow right of it; a big one the
      // reverse.
      EXPECT_EQ(image.pixel(tick.pos, 12) & 0xFFFFFF, Rgb(tick.big ? 0x00FF00 : c.tickColor));
      EXPECT_EQ(image.pixel(tick.pos + 1, 12) & 0xFFFFFF, Rgb(tick.big ? c.tickColor : 0x00FF00));
      // Row 5 lies above the tick edge, in the grid area.
      EXPECT_EQ(image.pixel(tick.pos, 5) & 0xFFFFFF, Rgb(tick.big ? 0xFF2020 : 0xFF8080))
          << "grid line";
    }
  }
}

TEST_F(GraphScaleTest, VerticalScaleTicksGridAndLabels)
{
  scale.SetVertical(true);
  scale.SetSteps(0.5, 1);
  // 200 pixels over the 5 units from 2.5 to -2.5 gives 40 pixels a unit, so 0 sits 100 pixels down
  // and 0.5 sits 20 pixels above it, with the first end at the top.
  const QImage image = Draw({0, 0, 80, 200}, 2.5, -2.5);
  // Label edge 35, tick edge 50; 0 lies at y = 100, 0.5 at y = 80.
  EXPECT_EQ(image.pixel(45, 100) & 0xFFFFFF, Rgb(0xFFFFFF)) << "big tick shadow";
  EXPECT_EQ(image.pixel(45, 101) & 0xFFFFFF, Rgb(0)) << "big tick";
  EXPECT_EQ(image.pixel(37, 100) & 0xFFFFFF, Rgb(255))
      << "the label connector, left of the big tick";
  EXPECT_EQ(image.pixel(47, 80) & 0xFFFFFF, Rgb(0)) << "small tick";
  EXPECT_EQ(image.pixel(44, 80) & 0xFFFFFF, Rgb(0xFFFFFF)) << "a small tick is shorter";
  EXPECT_EQ(image.pixel(60, 100) & 0xFFFFFF, Rgb(0xFF2020)) << "big grid line";
  EXPECT_EQ(image.pixel(60, 80) & 0xFFFFFF, Rgb(0xFF8080)) << "small grid line";
  // Labels are recorded by rising value, so from the bottom of the strip upward.
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"-2", "-1", "0", "1", "2"}));
  for (const DrawnLabel& label : labels) {
    SCOPED_TRACE(label.text.toStdString());
    EXPECT_EQ(label.box.Left, 5);
    EXPECT_EQ(label.box.Right, 33) << "label edge less the margin";
  }
  // The box of the "0" label is centred on its tick at y = 100.
  EXPECT_NEAR((labels[2].box.Top + labels[2].box.Bottom) / 2.0, 100, 1);
}

TEST_F(GraphScaleTest, LabelsKeepTheirSpace)
{
  scale.SetSteps(1, 10);
  scale.SetLabelOnEvery(true);
  // 100 units over 300 pixels is 3 pixels a unit; a step of 1 is too tight, and doubling it gives
  // 2, at 6 pixels.
  Draw({0, 0, 300, 60}, 0, 100);
  EXPECT_EQ(scale.CurrentStep(), 2);
  ASSERT_GT(labels.size(), 2u);
  // With LabelOnEvery each of the 50 ticks is a candidate, but 6-pixel spacing is far below the
  // 30-pixel LabelWidth, so overlapping labels are dropped.
  EXPECT_LT(labels.size(), 50u) << "some labels are skipped";
  EXPECT_EQ(labels.front().text, QStringLiteral("0")) << "the first may stick out at the low end";
  EXPECT_LT(labels.front().box.Left, 0);
  for (std::size_t i = 1; i < labels.size(); ++i)
    EXPECT_GT(labels[i].box.Left, labels[i - 1].box.Right + 5);

  // LabelFirstFull drops a first label that would stick out past the left edge.
  scale.SetLabelFirstFull(true);
  Draw({0, 0, 300, 60}, 0, 100);
  ASSERT_FALSE(labels.empty());
  EXPECT_NE(labels.front().text, QStringLiteral("0"));
  EXPECT_GE(labels.front().box.Left, 0);
}

TEST_F(GraphScaleTest, OnlyBigTicksAreLabelledWhenTheRangeHoldsThreeBigSteps)
{
  scale.SetSteps(1, 5);
  // 20 units over 300 pixels is 15 pixels a unit, so the step of 1 stays. The range holds four big
  // steps of 5, so only big ticks get labels, and 20 at the right end gets none.
  Draw({0, 0, 300, 60}, 0, 20);
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"0", "5", "10", "15"}));
  // 14 units hold only 2.8 big steps.
  Draw({0, 0, 300, 60}, 0, 14);
  EXPECT_EQ(labels.size(), 14u) << "fewer than three big steps: every tick is a candidate";
}

// Off by default: the steps double from MinValue and BigValue. On, they are round numbers.
TEST_F(GraphScaleTest, RoundStepsLabelRoundNumbers)
{
  EXPECT_FALSE(scale.RoundSteps());
  // 4.5 units over 300 pixels is about 66.7 pixels a unit. Doubling from 0.045, the step 0.09 is
  // the first to reach 5 pixels (6), and the big step doubles with it to 0.9, whose five multiples
  // in range get labels. With RoundSteps on, the labels fall on halves instead.
  scale.SetSteps(0.045, 0.45);
  scale.SetLabelFormat(QStringLiteral("##0.##"));
  const struct {
    bool round;
    std::vector<std::string> labels;
  } cases[] = {
      {false, {"0.9", "1.8", "2.7", "3.6", "4.5"}},
      {true, {"1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.round);
    scale.SetRoundSteps(c.round);
    Draw({0, 0, 300, 60}, 0.7, 5.2);
    EXPECT_EQ(LabelTexts(), c.labels);
  }
}

TEST_F(GraphScaleTest, TwoLineTimeLabelsAreCentredUnderTheirTick)
{
  scale.SetTimeValue(true);
  // The quoted \r splits each label into two lines.
  scale.SetLabelFormat(QStringLiteral("hh':'nn':'ss'\r'mm'.'dd'.'yyyy"));
  scale.SetSteps(kDaySecond, kDayMinute);
  scale.SetLabelWidth(30);
  const double lo = 45000.5;
  // Ten minutes over 600 pixels.
  Draw({0, 0, 600, 80}, lo, lo + 10 * kDayMinute);
  ASSERT_FALSE(labels.empty());
  EXPECT_TRUE(labels.front().text.contains(QLatin1Char('\r')));
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  HCanvas canvas(painter);
  // The canvas takes the scale's label font, so MeasureLabel sizes text as it appears on the
  // scale.
  canvas.Font() = scale.LabelFont();
  const QSize twoLines = scale.MeasureLabel(canvas, labels.front().text);
  const QSize oneLine = scale.MeasureLabel(canvas, QStringLiteral("12:00:00"));
  // Allowing one pixel for rounding, a two-line label is at least twice as tall as one line.
  EXPECT_GE(twoLines.height(), 2 * oneLine.height() - 1);
  const MyRect r{0, 0, 600, 80};
  const auto ticks =
      ScaleTicks(r, false, lo, lo + 10 * kDayMinute, scale.CurrentStep(), scale.CurrentBigStep());
  for (const DrawnLabel& label : labels) {
    SCOPED_TRACE(label.text.toStdString());
    EXPECT_EQ(label.box.Height(), twoLines.height()) << "the label box less its margin";
    // Integer midpoint of the box, hence the one-pixel slack below.
    const int centre = (label.box.Left + label.box.Right) / 2;
    EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(), [&](const ScaleTick& t) {
      return std::abs(t.pos - centre) <= 1;
    })) << "centred on a tick";
  }
}

TEST_F(GraphScaleTest, LabelDecorations)
{
  scale.SetSteps(1, 5);
  scale.SetLabelPointType(lptFillRect);
  handleLabels = true;
  const QImage image = Draw({0, 0, 300, 60}, 0, 20);
  ASSERT_FALSE(labels.empty());
  const MyRect box = labels[1].box; // the text box of "5": the label box from labelEdge + margin
  // Just above the text box lies the box in LabelPointBkColor that lptFillRect draws.
  EXPECT_EQ(image.pixel((box.Left + box.Right) / 2, box.Top - 1) & 0xFFFFFF, Rgb(0x8CB1FF));
  const QImage printed = Draw({0, 0, 300, 60}, 0, 20, true);
  EXPECT_EQ(printed.pixel((box.Left + box.Right) / 2, box.Top - 1) & 0xFFFFFF, Rgb(0xFFFFFF))
      << "no decoration box in print mode";
  // x = 75 is the value 5 at 15 pixels a unit, and y = 20 lies in the tick strip between 10 and
  // 25.
  EXPECT_EQ(printed.pixel(75, 20) & 0xFFFFFF, Rgb(255)) << "the connector stays";
}

TEST_F(GraphScaleTest, SelectionBandCoversTheStrips)
{
  scale.SetSteps(1, 5);
  // Start is above end, yet the band comes out ordered: 8 × 15 = 120 to 12 × 15 = 180, from the
  // tick edge at 10 to the bottom.
  scale.SelectionStart().SetValue(12);
  scale.SelectionEnd().SetValue(8);
  Draw({0, 0, 300, 60}, 0, 20);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0], (MyRect{120, 10, 180, 60}));

  scale.SetSelectionOnLabels(false);
  // -50 lies far left of the range and is clipped to x = 0; with SelectionOnLabels off, the band
  // stops at the label edge at 25.
  scale.SelectionEnd().SetValue(-50);
  const QImage image = Draw({0, 0, 300, 60}, 0, 20);
  EXPECT_EQ(selections.back(), (MyRect{0, 10, 180, 25}))
      << "clipped to the rectangle, tick strip only";
  // (7, 22) lies in the band's tick strip, filled with the SelectionBrush colour.
  EXPECT_EQ(image.pixel(7, 22) & 0xFFFFFF, Rgb(0xACACAC));

  selections.clear();
  scale.SetSelectionVisible(false);
  Draw({0, 0, 300, 60}, 0, 20);
  EXPECT_TRUE(selections.empty());
}

TEST_F(GraphScaleTest, CursorLine)
{
  scale.SetSteps(1, 5);
  scale.SetCursorVisible(true);
  scale.SetCursorValue(7.5);
  const QImage image = Draw({0, 0, 300, 60}, 0, 20);
  ASSERT_EQ(cursors.size(), 1u);
  // 7.5 × 15 = 112.5 lands on x = 112, and with CursorOnGrid the line runs the full height.
  EXPECT_EQ(cursors[0], (MyRect{112, 0, 112, 60}));
  EXPECT_EQ(image.pixel(112, 3) & 0xFFFFFF, Rgb(0x007900));

  scale.SetCursorOnGrid(false);
  scale.SetLabelsVisible(false);
  Draw({0, 0, 300, 60}, 0, 20);
  // With labels hidden only the 15-pixel tick strip remains, so the tick edge moves to 60 - 15 =
  // 45.
  EXPECT_EQ(cursors.back(), (MyRect{112, 45, 112, 60})) << "from the tick edge to the label edge";

  const struct {
    const char* what;
    double value;
    bool print;
    bool ticks;
  } hidden[] = {
      {"at the range's end", 20, false, true},
      {"outside the range", -1, false, true},
      {"print mode", 7.5, true, true},
      {"no strips", 7.5, false, false},
  };
  for (const auto& c : hidden) {
    SCOPED_TRACE(c.what);
    cursors.clear();
    scale.SetCursorValue(c.value);
    scale.SetTicksVisible(c.ticks);
    Draw({0, 0, 300, 60}, 0, 20, c.print);
    EXPECT_TRUE(cursors.empty());
  }
}

TEST_F(GraphScaleTest, WithoutStripsBackgroundAndGridRemain)
{
  scale.SetSteps(1, 5);
  scale.SetLabelsVisible(false);
  scale.SetTicksVisible(false);
  scale.SetTransparent(false);
  const QImage image = Draw({0, 0, 300, 60}, 0, 20);
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0].labelPart, 0);
  EXPECT_EQ(backgrounds[0].tickPart, 0);
  // With both strips hidden the grid spans the whole height; x = 75 is the big tick at 5.
  EXPECT_EQ(image.pixel(75, 59) & 0xFFFFFF, Rgb(0xFF2020)) << "grid across the whole height";
  // x = 80 falls between the 15-pixel ticks, so the background colour shows there.
  EXPECT_EQ(image.pixel(80, 30) & 0xFFFFFF, Rgb(0xCECECE));
  EXPECT_TRUE(labels.empty());
}

} // namespace
