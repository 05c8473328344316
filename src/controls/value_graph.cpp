/*
 * Implements the value graph's data side: adding values with automatic scrolling of the time
 * range, reading values through the store or the owner's callbacks, and keeping the colour list.
 * Reads go through Values(), which uses the owner's callbacks when both are set and the stored
 * series otherwise. Each change that alters the picture ends with update(), so the widget
 * repaints.
 */
#include "value_graph.h"

#include "graph_scale_math.h"

#include <utility>

HCustomValueGraph::HCustomValueGraph(QWidget* parent)
    : HCustomGraph(parent), m_ownerValues([this] { return HOnGetValCount(this); },
                                          [this](int index, HGraphValue& value) {
                                            return HOnGetValue(this, index, value);
                                          }),
      m_colors{
          {clWhite, clBlack, 0}, {clWhite, 0x008000, 0}, {clBlack, clWhite, 0}, {clBlack, clRed, 0}}
{
  // StoreSilently sets the starting backoff step to five big steps of the scale without firing a
  // change handler.
  m_backoffWidth.StoreSilently(5 * HScale().BigValue().Value());
  const auto repaint = [this] { update(); };
  m_valuePen.OnChange = repaint;
  m_valueTickPen.OnChange = repaint;
  m_backoffWidth.OnChange = [this](HCustomTimedValue*) { update(); };
}

int HCustomValueGraph::AddValue(int state, int tag, double time, double value)
{
  m_values.Add({state, tag, time, value});
  ScrollTo(time);
  return ValueCount() - 1;
}

// A value past the time range moves the range on by whole backoff steps; a stored series then
// forgets what fell out of the range.
void HCustomValueGraph::ScrollTo(double time)
{
  HZoomScroller* bar = HBar();
  // A locked scale, or a time inside the range, leaves the view as it is.
  if (HScale().Locked() || time <= bar->Max())
    return;
  const double step = m_backoffWidth.Value();
  // Example: with step 10, a maximum of 100 and time 103, the new maximum rounds up to 110, so the
  // whole window and its visible part move on by 10.
  const double newMax = step > 0 ? RoundAwayToStep(time, step) : time;
  const double d = newMax - bar->Max();
  // OnChanged is detached while the range shifts, so the bar's handler does not fire, and is put
  // back afterwards.
  const TZoomler::NotifyEvent changed = std::exchange(bar->OnChanged, nullptr);
  bar->SetRange(bar->Min() + d, bar->Max() + d, bar->Start() + d, bar->Finish() + d);
  bar->OnChanged = changed;
  // Values that the owner supplies are not trimmed here.
  if (!FromOwner())
    m_values.RemoveBefore(bar->Min());
  update();
}

bool HCustomValueGraph::GetValue(int index, HGraphValue& value) const
{
  return Values().Read(index, value);
}

bool HCustomValueGraph::SetValueAt(int index, const HGraphValue& value)
{
  return m_values.SetAt(index, value);
}

int HCustomValueGraph::ValueCount() const
{
  // The owner's count is used whenever its callback is set.
  if (HOnGetValCount)
    return HOnGetValCount(const_cast<HCustomValueGraph*>(this));
  return m_values.Count();
}

int HCustomValueGraph::ValueIndexAt(double t) const
{
  return Values().IndexAt(t);
}

void HCustomValueGraph::ClearValues()
{
  m_values.Clear();
  update();
}

HGraphColor HCustomValueGraph::GetColor(int index) const
{
  // Negative and too-large indexes fall back to the default colours with zero weight.
  if (index < 0 || index >= ColorsCount())
    return {m_defaultColor, m_defaultBkColor, 0};
  return m_colors[static_cast<std::size_t>(index)];
}

void HCustomValueGraph::SetColor(int index, const HGraphColor& color)
{
  if (index < 0 || index >= ColorsCount())
    return;
  m_colors[static_cast<std::size_t>(index)] = color;
  update();
}

void HCustomValueGraph::SetColorsCount(int count)
{
  // A negative count is treated as 0, which empties the list.
  count = std::max(0, count);
  if (count == ColorsCount())
    return;
  m_colors.resize(static_cast<std::size_t>(count), HGraphColor{clBlack, clWhite, 0});
  update();
}

void HCustomValueGraph::SetPointGlyph(const QImage& glyph)
{
  m_pointGlyph = glyph;
  update();
}
