// How the value graph draws its strips, its graph area and its values.

#include "value_graph.h"

#include "graph_scale_math.h"

#include <QPainter>

#include <algorithm>

namespace {

// gltRect and gltBar get a line whose end y lies above its start when the value rises, so its
// corners are ordered first.
MyRect Normalized(const MyRect& r)
{
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

} // namespace

// The scale passes the widths of its label and tick parts. The vertical scale puts the label strip
// at its left edge with the tick strip beside it; the horizontal one puts the label strip at its
// bottom with the tick strip above. Only the horizontal rectangle, which spans the graph area,
// draws the graph: r less both strips. E.g. r = {63, 5, 175, 87}, l = 20 and t = 10 give label
// {63, 67, 175, 87}, tick {63, 57, 175, 67} and graph {63, 5, 175, 57}. Returning true stops the
// scale drawing its own background.
bool HCustomValueGraph::ScaleDrawBk(HCustomGraphScale* scale, HCanvas& dc, const MyRect& r,
                                    int labelPart, int tickPart, TColor color)
{
  const bool vertical = scale->Vertical();
  // On paper all three backgrounds are white.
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
  // The user handler draws first; when it is absent or returns false, the plain fill is used. The
  // other Do helpers follow the same pattern.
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

HGraphColor HCustomValueGraph::LineColor(HGraphColor color) const
{
  // When values are coloured by their background but backgrounds are hidden, the line takes the
  // background colour so the colour is still seen.
  if (m_valueByBkColor && !m_showValueBack)
    color.Color = color.BkColor;
  return color;
}

// The strokes come from value_graph_strokes: values closer in time than 3 pixels merge into one
// stroke, and the store's block summaries keep a drawing at about one stroke per few pixels
// however many values the window shows.
void HCustomValueGraph::DrawValues(HCanvas& dc, const MyRect& graphArea)
{
  const HGraphStrokes strokes = GraphStrokes(Values(), StrokeAxis(graphArea), ColorsCount());
  HPenSaver pen(dc);
  HBrushSaver brush(dc);
  QPainter& painter = dc.Painter();
  painter.save();
  // The clip is narrowed to the graph area so strokes and points do not spill into the scale
  // strips; save and restore bring the old clip back. The last value is drawn after all strokes,
  // on top.
  painter.setClipRect(graphArea.ToQRect(), Qt::IntersectClip);
  for (const HGraphStroke& stroke : strokes.strokes)
    DrawStroke(dc, stroke, graphArea);
  if (strokes.last)
    DrawLastValue(dc, strokes.last->value, strokes.last->x, graphArea);
  painter.restore();
}

HStrokeAxis HCustomValueGraph::StrokeAxis(const MyRect& graphArea) const
{
  const double start = HBar()->Start();
  // The merge distance is the time that 3 pixels span, from m_hRect's width and the window's
  // length.
  return {start,
          PixelSpan(3, HScaleRect().Width(), HBar()->Finish() - start),
          !m_drawAllValues,
          graphArea.Left,
          graphArea.Right,
          [this](double time) { return ValueToX(time); }};
}

void HCustomValueGraph::DrawStroke(HCanvas& dc, const HGraphStroke& stroke, const MyRect& graphArea)
{
  // The stroke's weight replaces the colour's own. The band goes first so the line and point lie
  // over it, and its right edge is cut at the graph area.
  HGraphColor color = LineColor(GetColor(stroke.color));
  color.Weight = stroke.weight;
  DrawValueBand(dc, stroke.value, color,
                {stroke.x0, graphArea.Top, std::min(stroke.x1, graphArea.Right), graphArea.Bottom});
  const int yFrom = ValueToY(stroke.from);
  // Reset because DrawValueBand may have left the tick pen set.
  dc.Pen() = m_valuePen;
  DoDrawGraphLine(dc, stroke.value, stroke.compressed, color,
                  {stroke.x0, yFrom, stroke.x1, ValueToY(stroke.to)});
  // The point sits at the stroke's start, at its from value.
  DoDrawPoint(dc, stroke.value, color, stroke.x0, yFrom);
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
  // For each band: background, then tick, then HOnBeforeDrawValues with clNone.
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
  // On paper nothing is filled, so the white graph background stays.
  if (!PrintMode())
    FillRectColor(dc, r, color.BkColor);
}

void HCustomValueGraph::DoDrawValueTick(HCanvas& dc, const HGraphValue& value, const MyRect& r)
{
  if (HOnDrawValueTick && HOnDrawValueTick(this, dc, value, r))
    return;
  // The tick is a vertical line at the band's left edge.
  DrawLine(dc, r.Left, r.Top, r.Left, r.Bottom, ColorAsIs);
}

void HCustomValueGraph::DoDrawGraphLine(HCanvas& dc, const HGraphValue& value, bool compressed,
                                        const HGraphColor& color, const MyRect& line)
{
  if (HOnDrawGraphLine && HOnDrawGraphLine(this, dc, value, line, color, compressed))
    return;
  // On paper lines are black. gltHisto draws a step: across at the start value, then to the end
  // value at the right end.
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
  // gptUser falls back to the circle when the handler is absent or returns false.
  if (m_pointType == gptUser && HOnDrawPoint && HOnDrawPoint(this, dc, value, x, y, color))
    return;
  const TColor fill = PrintMode() ? clBlack : color.BkColor;
  // E.g. m_pointSize 7 gives h = 3, a 6-pixel box and a corner radius of 2.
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
  // The circle is filled, then outlined in black one pixel outside the fill.
  FillEllipseColor(dc, p, fill);
  dc.Pen().SetWidth(1);
  dc.Pen().SetStyle(Qt::SolidLine);
  FrameEllipseColor(dc, {p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1}, clBlack);
}
