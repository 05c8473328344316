// How the value graph draws its strips, its graph area and its values.

#include "value_graph.h"

#include "graph_scale_math.h"

#include <QPainter>

#include <algorithm>

namespace {

MyRect Normalized(const MyRect& r)
{
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

} // namespace

// One stroke: a value up to the next one drawn, with the extremes of the values merged into it.
struct HCustomValueGraph::Segment {
  HGraphValue cur;
  HGraphValue next;
  bool compressed = false;
  double lo = 0;
  double hi = 0;
  HGraphColor color;
  int xCur = 0;
  int x = 0;
  double w3 = 0; // the time 3 pixels span
};

bool HCustomValueGraph::ScaleDrawBk(HCustomGraphScale* scale, HCanvas& dc, const MyRect& r,
                                    int labelPart, int tickPart, TColor color)
{
  const bool vertical = scale->Vertical();
  const bool print = PrintMode();
  const int l = labelPart;
  const int t = tickPart;
  if (l > 0) {
    const MyRect strip = vertical ? MyRect{r.Left, r.Top, r.Left + l, r.Bottom}
                                  : MyRect{r.Left, r.Bottom - l, r.Right, r.Bottom};
    DoDrawLabelBk(dc, strip, vertical, print ? clWhite : m_labelBkColor);
  }
  if (t > 0) {
    const MyRect strip = vertical ? MyRect{r.Left + l, r.Top, r.Left + l + t, r.Bottom}
                                  : MyRect{r.Left, r.Bottom - l - t, r.Right, r.Bottom - l};
    DoDrawTickBk(dc, strip, vertical, print ? clWhite : m_tickBkColor);
  }
  if (!vertical && r.Width() > 0) {
    const MyRect graphArea{r.Left, r.Top, r.Right, r.Bottom - l - t};
    DoDrawGraphBk(dc, graphArea, print ? clWhite : m_graphBkColor);
    DrawValues(dc, graphArea);
    if (HOnAfterDrawValues)
      HOnAfterDrawValues(this, dc, r, color);
  }
  return true;
}

void HCustomValueGraph::DoDrawLabelBk(HCanvas& dc, const MyRect& r, bool vertical, TColor color)
{
  if (!(HOnDrawLabelBk && HOnDrawLabelBk(this, dc, r, vertical, color)))
    FillRectColor(dc, r, color);
}

void HCustomValueGraph::DoDrawTickBk(HCanvas& dc, const MyRect& r, bool vertical, TColor color)
{
  if (!(HOnDrawTickBk && HOnDrawTickBk(this, dc, r, vertical, color)))
    FillRectColor(dc, r, color);
}

void HCustomValueGraph::DoDrawGraphBk(HCanvas& dc, const MyRect& r, TColor color)
{
  if (!(HOnDrawGraphBk && HOnDrawGraphBk(this, dc, r, color)))
    FillRectColor(dc, r, color);
}

// The entry that covers the most time, the lowest index winning ties.
HGraphColor HCustomValueGraph::HeaviestColor() const
{
  if (m_colors.empty())
    return GetColor(0);
  std::size_t heaviest = 0;
  for (std::size_t i = 1; i < m_colors.size(); ++i) {
    if (m_colors[i].Weight > m_colors[heaviest].Weight)
      heaviest = i;
  }
  return m_colors[heaviest];
}

HGraphColor HCustomValueGraph::LineColor(HGraphColor color) const
{
  if (m_valueByBkColor && !m_showValueBack)
    color.Color = color.BkColor;
  return color;
}

// Values closer in time than 3 pixels merge into one stroke from the first value to the last
// of the run, spanning their extremes, in the colour that covers most of the run's time. Stored
// runs are read from block summaries, so a drawing costs about one stroke per few pixels
// however many values the window shows.
void HCustomValueGraph::DrawValues(HCanvas& dc, const MyRect& graphArea)
{
  if (ValueCount() < 3)
    return;
  HPenSaver pen(dc);
  HBrushSaver brush(dc);
  QPainter& painter = dc.Painter();
  painter.save();
  painter.setClipRect(graphArea.ToQRect(), Qt::IntersectClip);
  if (FromOwner()) {
    const auto read = [this](int i, HGraphValue& v) { return GetValue(i, v); };
    DrawValuesFrom(dc, graphArea, read,
                   [this, &read](Segment& s, int& i) { MergeRun(s, i, read); });
  } else {
    const auto read = [this](int i, HGraphValue& v) {
      const HGraphValue* stored = m_values.At(i);
      if (stored != nullptr)
        v = *stored;
      return stored != nullptr;
    };
    DrawValuesFrom(dc, graphArea, read, [this](Segment& s, int& i) { MergeStoredRun(s, i); });
  }
  painter.restore();
}

template <class Read, class Merge>
void HCustomValueGraph::DrawValuesFrom(HCanvas& dc, const MyRect& graphArea, const Read& read,
                                       const Merge& merge)
{
  const double start = HBar()->Start();
  const double w3 = PixelSpan(3, HScaleRect().Width(), HBar()->Finish() - start);
  int i = ValueIndexAt(start);
  Segment s;
  if (i < 0 || !read(i, s.cur))
    return;
  s.xCur = ValueToX(s.cur.Time);
  s.x = graphArea.Left;
  ++i;
  while (s.x < graphArea.Right && read(i, s.next)) {
    for (HGraphColor& color : m_colors)
      color.Weight = 0;
    s.lo = s.hi = s.cur.Value;
    s.compressed = !m_drawAllValues && s.next.Time - s.cur.Time < w3;
    if (s.compressed) {
      s.w3 = w3;
      merge(s, i);
    } else {
      AddWeight(s.cur.State, s.next.Time - s.cur.Time);
    }
    s.color = LineColor(HeaviestColor());
    s.x = ValueToX(s.next.Time);
    DrawSegment(dc, s, graphArea);
    s.cur = s.next;
    s.xCur = s.x;
    ++i;
  }
  if (s.x < graphArea.Right)
    DrawLastValue(dc, s.cur, s.xCur, graphArea);
}

// Takes the values from i on into the run until one lies more than w3 after the run's first
// value; i and s.next end at the run's last value. Each colour gains the time its values cover;
// states without an entry gain nothing.
template <class Read> void HCustomValueGraph::MergeRun(Segment& s, int& i, const Read& read)
{
  const double first = s.cur.Time;
  const double w3 = s.w3;
  double lo = s.lo;
  double hi = s.hi;
  // A stretch of one state adds its time to its colour once, when the state changes.
  int stretchState = s.cur.State;
  double stretchStart = first;
  HGraphValue prev = s.cur;
  HGraphValue v = s.next;
  HGraphValue following;
  for (;;) {
    if (prev.State != stretchState) {
      AddWeight(stretchState, prev.Time - stretchStart);
      stretchState = prev.State;
      stretchStart = prev.Time;
    }
    lo = std::min(lo, v.Value);
    hi = std::max(hi, v.Value);
    if (v.Time - first > w3 || !read(i + 1, following))
      break;
    prev = v;
    v = following;
    ++i;
  }
  AddWeight(stretchState, v.Time - stretchStart);
  s.next = v;
  s.lo = lo;
  s.hi = hi;
}

// The same over the store, whose block summaries spare reading every value of a long run.
void HCustomValueGraph::MergeStoredRun(Segment& s, int& i)
{
  const int end = m_values.RunEnd(i, s.cur.Time, s.w3);
  m_values.Extremes(i, end, s.lo, s.hi);
  m_runWeights.assign(m_colors.size(), 0.0);
  m_values.PairWeights(i - 1, end - 1, m_runWeights);
  for (std::size_t k = 0; k < m_colors.size(); ++k)
    m_colors[k].Weight = m_runWeights[k];
  s.next = *m_values.At(end);
  i = end;
}

void HCustomValueGraph::AddWeight(int state, double time)
{
  if (state >= 0 && state < ColorsCount())
    m_colors[static_cast<std::size_t>(state)].Weight += time;
}

void HCustomValueGraph::DrawSegment(HCanvas& dc, const Segment& s, const MyRect& graphArea)
{
  DrawValueBand(dc, s.cur, s.color,
                {s.xCur, graphArea.Top, std::min(s.x, graphArea.Right), graphArea.Bottom});
  double a = s.cur.Value;
  double b = s.next.Value;
  if (s.compressed) {
    // From the maximum down when the run starts at its maximum, else from the minimum up.
    const bool fromTop = s.cur.Value >= s.hi;
    a = fromTop ? s.hi : s.lo;
    b = fromTop ? s.lo : s.hi;
  }
  const int yA = ValueToY(a);
  const int yB = ValueToY(b);
  dc.Pen() = m_valuePen;
  DoDrawGraphLine(dc, s.cur, s.compressed, s.color, {s.xCur, yA, s.x, yB});
  DoDrawPoint(dc, s.cur, s.color, s.xCur, yA);
}

// The last value gets a one-pixel band and its point, no line.
void HCustomValueGraph::DrawLastValue(HCanvas& dc, const HGraphValue& value, int x,
                                      const MyRect& graphArea)
{
  const HGraphColor color = LineColor(GetColor(value.State));
  DrawValueBand(dc, value, color, {x, graphArea.Top, x + 1, graphArea.Bottom});
  DoDrawPoint(dc, value, color, x, ValueToY(value.Value));
}

void HCustomValueGraph::DrawValueBand(HCanvas& dc, const HGraphValue& value,
                                      const HGraphColor& color, const MyRect& band)
{
  if (m_showValueBack)
    DoDrawValueBk(dc, value, color, band);
  if (m_showValueTick) {
    dc.Pen() = m_valueTickPen;
    DoDrawValueTick(dc, value, band);
  }
  if (HOnBeforeDrawValues)
    HOnBeforeDrawValues(this, dc, band, clNone);
}

void HCustomValueGraph::DoDrawValueBk(HCanvas& dc, const HGraphValue& value,
                                      const HGraphColor& color, const MyRect& r)
{
  if (HOnDrawValueBk && HOnDrawValueBk(this, dc, value, r, color))
    return;
  if (!PrintMode())
    FillRectColor(dc, r, color.BkColor);
}

void HCustomValueGraph::DoDrawValueTick(HCanvas& dc, const HGraphValue& value, const MyRect& r)
{
  if (HOnDrawValueTick && HOnDrawValueTick(this, dc, value, r))
    return;
  DrawLine(dc, r.Left, r.Top, r.Left, r.Bottom, ColorAsIs);
}

void HCustomValueGraph::DoDrawGraphLine(HCanvas& dc, const HGraphValue& value, bool compressed,
                                        const HGraphColor& color, const MyRect& line)
{
  if (HOnDrawGraphLine && HOnDrawGraphLine(this, dc, value, line, color, compressed))
    return;
  const TColor c = PrintMode() ? clBlack : color.Color;
  switch (m_graphLineType) {
  case gltNone:
    break;
  case gltLine:
    DrawLine(dc, line.Left, line.Top, line.Right, line.Bottom, c);
    break;
  case gltRect:
    FrameRectColor(dc, Normalized(line), c);
    break;
  case gltHisto:
    DrawLine(dc, line.Left, line.Top, line.Right, line.Top, c);
    DrawLine(dc, line.Right, line.Top, line.Right, line.Bottom, c);
    break;
  case gltBar:
    FillRectColor(dc, Normalized(line), c);
    break;
  }
}

void HCustomValueGraph::DoDrawPoint(HCanvas& dc, const HGraphValue& value, const HGraphColor& color,
                                    int x, int y)
{
  if (m_pointType == gptUser && HOnDrawPoint && HOnDrawPoint(this, dc, value, x, y, color))
    return;
  const TColor fill = PrintMode() ? clBlack : color.BkColor;
  const int h = m_pointSize / 2;
  const MyRect p{x - h, y - h, x + h, y + h};
  switch (m_pointType) {
  case gptNone:
    return;
  case gptRect:
    FillRectColor(dc, p, fill);
    return;
  case gptRoundRect:
    FillRoundRectColor(dc, p, 2 * h / 3, fill);
    return;
  case gptGlyph:
    if (m_pointGlyph.isNull())
      FillRectColor(dc, p, fill);
    else
      dc.Painter().drawImage(
          QPoint(x - m_pointGlyph.width() / 2, p.Top - m_pointGlyph.height() / 2), m_pointGlyph);
    return;
  case gptUser:
  case gptCircle:
    break;
  }
  FillEllipseColor(dc, p, fill);
  dc.Pen().SetWidth(1);
  dc.Pen().SetStyle(Qt::SolidLine);
  FrameEllipseColor(dc, {p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1}, clBlack);
}
