/*
 * Draws one scale strip of a graph for the value range a..b passed to Draw: background, selection
 * band, ticks with their labels and grid lines, and a cursor line. Settings sit in m_s, and
 * StepsChanged keeps the two step values positive and ordered. Some changes, such as a new label
 * font, go through SizeChanged, which notifies OnSizeChange and then OnNeedRepaint unless m_locked
 * is set. Draw works the pixel sizes out once into a Layout that its helpers share, and each On*
 * hook that returns true takes over one part of the drawing.
 */
#include "graph_scale.h"

#include "graph_scale_math.h"
#include "label_format.h"

#include <QGuiApplication>

#include <algorithm>

// Pixel sizes for one Draw call, device-scaled; hi is the larger and lo the smaller end of the
// range, and labelPart and tickPart include the space after them, or are 0 when that part is
// hidden.
struct HCustomGraphScale::Layout {
  MyRect r;
  double hi;
  double lo;
  int space;     // scaled SpaceSize
  int tickWidth; // scaled TickWidth
  int tickBig;   // scaled TickWidthBig
  int labelPart;
  int tickPart;
  StripEdges edges;
};

namespace {

// Label texts break at "\r\n", "\r" or "\n".
QString WithLineFeeds(QString text)
{
  // \r\n is replaced first; the other order would turn it into two line breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QFont DefaultLabelFont()
{
  QFont font = QGuiApplication::font();
  font.setPointSize(6);
  return font;
}

MyRect Normalized(int x0, int y0, int x1, int y1)
{
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Each edge is clamped into r, so a band wholly outside r collapses to zero width or height on r's
// edge, which DrawSelection then skips.
MyRect ClippedTo(const MyRect& band, const MyRect& r)
{
  return {std::clamp(band.Left, r.Left, r.Right), std::clamp(band.Top, r.Top, r.Bottom),
          std::clamp(band.Right, r.Left, r.Right), std::clamp(band.Bottom, r.Top, r.Bottom)};
}

} // namespace

HCustomGraphScale::HCustomGraphScale()
{
  m_s.labelFont = HFont(DefaultLabelFont());
  // A change to either step runs StepsChanged; changes inside the pens, brush or font only
  // repaint, while a new label font through SetLabelFont also reports a size change.
  m_minValue.OnChange = [this](HCustomTimedValue*) { StepsChanged(); };
  m_bigValue.OnChange = [this](HCustomTimedValue*) { StepsChanged(); };
  const auto repaint = [this] { RepaintNeeded(); };
  m_s.selectionBrush.OnChange = repaint;
  m_s.cursorPen.OnChange = repaint;
  m_s.gridPen.OnChange = repaint;
  m_s.gridBigPen.OnChange = repaint;
  m_s.labelFont.OnChange = repaint;
}

int HCustomGraphScale::Thickness() const
{
  // Unscaled screen pixels: label width 40, big ticks 8 and space 2 give 40 + 2 + 8 + 2 = 52.
  return (m_s.labelsVisible ? m_s.labelWidth + m_s.spaceSize : 0) +
         (m_s.ticksVisible ? m_s.tickWidthBig + m_s.spaceSize : 0);
}

void HCustomGraphScale::SetSteps(double minValue, double bigValue)
{
  // Both values are stored before StepsChanged, so it orders and corrects them together.
  m_minValue.StoreSilently(minValue);
  m_bigValue.StoreSilently(bigValue);
  StepsChanged();
}

void HCustomGraphScale::Assign(const HCustomGraphScale& source)
{
  m_s = source.m_s; // pens, brush and font copy their values and keep this scale's callbacks
  m_vertical = source.m_vertical;
  m_minValue.StoreSilently(source.m_minValue.Value());
  m_bigValue.StoreSilently(source.m_bigValue.Value());
  m_selectionStart.StoreSilently(source.m_selectionStart.Value());
  m_selectionEnd.StoreSilently(source.m_selectionEnd.Value());
  SizeChanged();
}

void HCustomGraphScale::SetLabelFont(const HFont& font)
{
  if (m_s.labelFont == font)
    return;
  m_s.labelFont = font;
  SizeChanged();
}

void HCustomGraphScale::SetVertical(bool vertical)
{
  if (m_vertical == vertical)
    return;
  m_vertical = vertical;
  VerticalChanged();
}

void HCustomGraphScale::StepsChanged()
{
  // Non-positive steps become 0.01, the two are ordered, and equal ones get big = 5 times min: (2,
  // 2) gives 2 and 10, (0, -3) gives 0.01 and 0.05.
  const double a = m_minValue.Value() > 0 ? m_minValue.Value() : 0.01;
  const double c = m_bigValue.Value() > 0 ? m_bigValue.Value() : 0.01;
  m_minValue.StoreSilently(std::min(a, c));
  m_bigValue.StoreSilently(std::max(a, c));
  if (m_minValue.Value() >= m_bigValue.Value())
    m_bigValue.StoreSilently(5 * m_minValue.Value());
  RepaintNeeded();
}

void HCustomGraphScale::SizeChanged()
{
  if (!m_locked && OnSizeChange)
    OnSizeChange(this);
  RepaintNeeded();
}

void HCustomGraphScale::RepaintNeeded()
{
  if (!m_locked && OnNeedRepaint)
    OnNeedRepaint(this);
}

void HCustomGraphScale::VerticalChanged()
{
  if (!m_locked)
    SizeChanged();
}

void HCustomGraphScale::Draw(HCanvas& canvas, const MyRect& rect, bool printMode, double a,
                             double b)
{
  m_printMode = printMode;
  canvas.SetTextTransparent(true);
  // The label font and transparent text stay on the canvas after Draw.
  canvas.Font() = m_s.labelFont;
  // Zeroed first, so an early return leaves no step from an earlier call.
  m_currentStep = m_currentBigStep = 0;
  Layout layout{rect, std::max(a, b), std::min(a, b), 0, 0, 0, 0, 0, {}};
  // Nothing, not even the background, is drawn when the smallest step exceeds the range; a equal
  // to b gives range 0, which any positive step exceeds.
  if (m_minValue.Value() > layout.hi - layout.lo)
    return;
  // A vertical strip's tick lengths and spaces run across it, horizontally, so they scale by the
  // device's x resolution, and the other way round.
  const auto scaled = [&](int v) {
    return m_vertical ? canvas.ScaleToDeviceX(v) : canvas.ScaleToDeviceY(v);
  };
  layout.space = scaled(m_s.spaceSize);
  layout.tickWidth = scaled(m_s.tickWidth);
  layout.tickBig = scaled(m_s.tickWidthBig);
  layout.labelPart = m_s.labelsVisible ? scaled(m_s.labelWidth) + layout.space : 0;
  layout.tickPart = m_s.ticksVisible ? layout.tickBig + layout.space : 0;
  layout.edges = ScaleStripEdges(rect, m_vertical, layout.labelPart, layout.tickPart);
  if (!layout.edges.room || !layout.edges.beyondTicks)
    return;
  // A transparent strip passes clNone, which FillRectColor ignores but OnDrawBk still receives.
  DrawBk(canvas, rect, m_s.transparent ? clNone : m_s.color, layout.labelPart, layout.tickPart);
  if (m_s.selectionVisible)
    DrawSelection(canvas, rect, SelectionBand(layout));
  // Later parts paint over earlier ones: selection over background, then ticks, labels and grid,
  // then the cursor.
  DrawTicks(canvas, layout);
  DrawCursorLine(canvas, layout);
}

MyRect HCustomGraphScale::SelectionBand(const Layout& layout)
{
  const MyRect& r = layout.r;
  const StripEdges& e = layout.edges;
  const double start = m_selectionStart.Value();
  const double end = m_selectionEnd.Value();
  // start may lie past end, so the corners are ordered; across the strip the band runs from the
  // label edge, or r's outer edge when selectionOnLabels is set, to the tick edge.
  if (m_vertical)
    return ClippedTo(Normalized(m_s.selectionOnLabels ? r.Left : e.labelEdge,
                                ValueToY(r, start, layout.hi, layout.lo), e.tickEdge,
                                ValueToY(r, end, layout.hi, layout.lo)),
                     r);
  return ClippedTo(Normalized(ValueToX(r, end, layout.hi, layout.lo), e.tickEdge,
                              ValueToX(r, start, layout.hi, layout.lo),
                              m_s.selectionOnLabels ? r.Bottom : e.labelEdge),
                   r);
}

void HCustomGraphScale::DrawTicks(HCanvas& canvas, const Layout& layout)
{
  const MyRect& r = layout.r;
  const int extent = m_vertical ? r.Height() : r.Width();
  const double range = layout.hi - layout.lo;
  const int minWidth = m_vertical ? canvas.ScaleToDeviceX(m_s.tickMinWidth)
                                  : canvas.ScaleToDeviceY(m_s.tickMinWidth);
  const TickStep step =
      m_s.roundSteps
          ? ChooseRoundTickStep(extent, m_minValue.Value(), range, minWidth, m_s.timeValue)
          : ChooseTickStep(extent, m_minValue.Value(), m_bigValue.Value(), range, minWidth);
  m_currentStep = step.step;
  m_currentBigStep = step.big;
  // With range 10 and a big step of 5 only two big steps fit, fewer than 3, so every tick gets a
  // label.
  const bool labelsEverywhere = (m_s.labelOnEvery && m_s.ticksMinVisible) || range / step.big < 3;
  const std::vector<ScaleTick> ticks =
      ScaleTicks(r, m_vertical, layout.lo, layout.hi, step.step, step.big);
  const double labelStep =
      m_s.roundSteps
          ? RoundLabelStepOf(canvas, layout, ticks, labelsEverywhere ? step.step : step.big)
          : 0;
  HLabelPlacer placer(r, m_vertical, layout.space, m_s.labelFirstFull, m_s.labelLastFull);
  for (const ScaleTick& tick : ticks) {
    // A label step of 0, from an empty tick list, labels nothing.
    const bool labelled = m_s.roundSteps ? labelStep > 0 && IsMultipleOf(tick.value, labelStep)
                                         : labelsEverywhere || tick.big;
    if (m_s.labelsVisible && labelled) {
      const QString text = FormatLabel(tick.value);
      const MyRect box = LabelBox(r, m_vertical, tick.pos, MeasureLabel(canvas, text),
                                  layout.edges.labelEdge, layout.space, m_s.labelMargin);
      // A label the placer rejects is skipped, but its tick mark and grid line are still drawn.
      if (placer.Fits(box)) {
        DrawTickLabel(canvas, layout, tick.pos, box, text);
        placer.Placed(box);
      }
    }
    if (m_s.ticksVisible)
      DrawTickMark(canvas, layout, tick.pos, tick.big, step.changed);
    if (m_s.gridVisible && (tick.big || m_s.gridMinVisible))
      DrawGridLine(canvas, layout, tick.pos, tick.big);
  }
}

// Labels every so many round ticks, a round number of them, so that the widest of the first and
// the last label fits between two.
double HCustomGraphScale::RoundLabelStepOf(HCanvas& canvas, const Layout& layout,
                                           const std::vector<ScaleTick>& ticks, double base)
{
  // Only the first and last labels are measured, standing for all of them; no ticks gives 0, which
  // labels nothing.
  if (ticks.empty())
    return 0;
  int size = 0;
  for (const double value : {ticks.front().value, ticks.back().value}) {
    const QSize text = MeasureLabel(canvas, FormatLabel(value));
    size = std::max(size, m_vertical ? text.height() : text.width());
  }
  const MyRect& r = layout.r;
  // A pixel each for the placer's strict spacing and for the truncated tick positions.
  return RoundLabelStep(m_vertical ? r.Height() : r.Width(), base, layout.hi - layout.lo,
                        size + layout.space + 2, m_s.timeValue);
}

void HCustomGraphScale::DrawTickLabel(HCanvas& canvas, const Layout& layout, int p,
                                      const MyRect& box, const QString& text)
{
  const StripEdges& e = layout.edges;
  // The point line joins the tick edge to the label edge at the tick; in print mode only it is
  // kept, without the T bar, frame or fill around the box.
  if (m_s.labelPointType != lptNone) {
    canvas.Pen().SetStyle(Qt::SolidLine);
    if (m_vertical)
      DrawLine(canvas, e.labelEdge, p, e.tickEdge, p, m_s.labelPointColor);
    else
      DrawLine(canvas, p, e.tickEdge, p, e.labelEdge, m_s.labelPointColor);
    if (!m_printMode) {
      if (m_s.labelPointType == lptT && m_vertical)
        DrawLine(canvas, e.labelEdge, box.Top, e.labelEdge, box.Bottom, m_s.labelPointColor);
      else if (m_s.labelPointType == lptT)
        DrawLine(canvas, box.Left, box.Top, box.Right, box.Top, m_s.labelPointColor);
      else if (m_s.labelPointType == lptRect)
        FrameRectColor(canvas, box, m_s.labelPointColor);
      else if (m_s.labelPointType == lptFillRect)
        FillRectColor(canvas, box, m_s.labelPointBkColor);
    }
  }
  MyRect textBox = box;
  if (m_vertical)
    textBox.Right -= m_s.labelMargin;
  else
    textBox.Top += m_s.labelMargin;
  DrawLabel(canvas, textBox, text);
}

void HCustomGraphScale::DrawTickMark(HCanvas& canvas, const Layout& layout, int p, bool big,
                                     bool changed)
{
  const int edge = layout.edges.tickEdge;
  const TColor color = changed ? m_s.tickColorChanged : m_s.tickColor;
  const TColor shadow = m_s.tickColorShadow;
  canvas.Pen().SetStyle(Qt::SolidLine);
  if (!big && !m_s.ticksMinVisible)
    return;
  // A big tick has its shadow above (left of) it, a small one below (right of) it.
  const int length = big ? layout.tickBig : layout.tickWidth;
  const TColor first = big ? shadow : color;
  const TColor second = big ? color : shadow;
  if (m_vertical) {
    // Vertical big tick, length 8 at edge 50 and p 100: shadow over x 42..49 on y 100, colour over
    // x 43..50 on y 101, each end point left out.
    DrawLine(canvas, edge - length, p, edge, p, first);
    DrawLine(canvas, edge - length + 1, p + 1, edge + 1, p + 1, second);
  } else {
    DrawLine(canvas, p, edge, p, edge + length, first);
    DrawLine(canvas, p + 1, edge, p + 1, edge + length, second);
  }
}

void HCustomGraphScale::DrawGridLine(HCanvas& canvas, const Layout& layout, int p, bool big)
{
  // The grid pen replaces the canvas pen and stays; ColorAsIs keeps its colour.
  canvas.Pen() = big ? m_s.gridBigPen : m_s.gridPen;
  if (m_vertical)
    DrawLine(canvas, layout.edges.tickEdge, p, layout.r.Right, p, ColorAsIs);
  else
    DrawLine(canvas, p, layout.r.Top, p, layout.edges.tickEdge, ColorAsIs);
}

void HCustomGraphScale::DrawCursorLine(HCanvas& canvas, const Layout& layout)
{
  const double v = m_cursorValue;
  // The cursor must lie strictly inside the range, so one exactly at lo or hi is not drawn, and
  // ticks or labels must be shown.
  if (!m_s.cursorVisible || !(layout.lo < v && v < layout.hi) ||
      !(m_s.ticksVisible || m_s.labelsVisible))
    return;
  const MyRect& r = layout.r;
  const StripEdges& e = layout.edges;
  if (m_vertical) {
    const int p = ValueToY(r, v, layout.hi, layout.lo);
    if (p >= r.Top && p <= r.Bottom)
      DrawCursor(canvas, r.Left + layout.space, p, m_s.cursorOnGrid ? r.Right : e.tickEdge, p);
  } else {
    const int p = ValueToX(r, v, layout.hi, layout.lo);
    if (p >= r.Left && p <= r.Right)
      DrawCursor(canvas, p, m_s.cursorOnGrid ? r.Top : e.tickEdge, p,
                 m_s.labelsVisible ? r.Bottom : e.labelEdge);
  }
}

int HCustomGraphScale::TextFlags() const
{
  // Any alignment other than left or right justified centres the label; labels always hang from
  // the top of their box.
  const int align = m_s.labelAlign == taLeftJustify    ? Qt::AlignLeft
                    : m_s.labelAlign == taRightJustify ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
  return align | Qt::AlignTop | (m_s.labelWordWrap ? Qt::TextWordWrap : 0);
}

QString HCustomGraphScale::FormatLabel(double value)
{
  QString text;
  // An OnFormatLabel hook that returns true supplies the text; otherwise the format pattern is
  // applied as a date-time or a number.
  if (OnFormatLabel && OnFormatLabel(this, m_s.timeValue, m_s.labelFormat, value, text))
    return text;
  return m_s.timeValue ? FormatDateTimePattern(m_s.labelFormat, value)
                       : FormatNumberPattern(m_s.labelFormat, value);
}

QSize HCustomGraphScale::MeasureLabel(HCanvas& canvas, const QString& text) const
{
  return canvas.MeasureText(m_s.labelWidth, TextFlags(), WithLineFeeds(text));
}

void HCustomGraphScale::DrawLabel(HCanvas& canvas, const MyRect& box, const QString& text)
{
  // The savers restore pen and brush on return, whether the hook or the default draws.
  HPenSaver pen(canvas);
  HBrushSaver brush(canvas);
  if (OnDrawLabel && OnDrawLabel(this, canvas, box, text))
    return;
  canvas.DrawText(box, TextFlags(), WithLineFeeds(text));
}

void HCustomGraphScale::DrawSelection(HCanvas& canvas, const MyRect& r, const MyRect& band)
{
  HPenSaver pen(canvas);
  HBrushSaver brush(canvas);
  canvas.Brush() = m_s.selectionBrush;
  if (OnDrawSelection && OnDrawSelection(this, canvas, r, band))
    return;
  if (band.Width() > 0 && band.Height() > 0)
    FillRectColor(canvas, band, ColorAsIs);
}

void HCustomGraphScale::DrawBk(HCanvas& canvas, const MyRect& r, TColor color, int labelPart,
                               int tickPart)
{
  HPenSaver pen(canvas);
  HBrushSaver brush(canvas);
  if (OnDrawBk && OnDrawBk(this, canvas, r, labelPart, tickPart, color))
    return;
  FillRectColor(canvas, r, color);
}

void HCustomGraphScale::DrawCursor(HCanvas& canvas, int x, int y, int x1, int y1)
{
  // In print mode neither the hook nor the default draws a cursor.
  if (m_printMode)
    return;
  HPenSaver pen(canvas);
  HBrushSaver brush(canvas);
  canvas.Pen() = m_s.cursorPen;
  if (OnDrawCursor && OnDrawCursor(this, canvas, x, y, x1, y1))
    return;
  DrawLine(canvas, x, y, x1, y1, ColorAsIs);
}
