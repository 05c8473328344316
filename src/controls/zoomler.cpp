/*
 * A zoom bar widget: a range Min..Max with a window Start..Finish shown as a thumb between two
 * arrow buttons. ZoomThumbLayout turns the values into thumb pixels, and ZoomHitZone names the
 * part under a point. Presses page, step or start a drag from that zone. Setters and clicks go
 * through Changed, which lays out the thumb, repaints and raises OnChanged. Drags raise OnZooming
 * or OnScrolling on each move and OnChanged once on release. A held arrow button repeats its step
 * on a timer until release.
 */
#include "zoomler.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

constexpr TColor kTrackColor = 0xE0E0E0;
constexpr TColor kThumbColor = 0xC0C0C0;
// First delay before a held arrow button repeats, then the interval between repeats.
constexpr int kFirstRepeatMs = 500;
constexpr int kNextRepeatMs = 50;

// A raised bevel: light at the left and top, dark at the right and bottom.
void RaisedBevel(HCanvas& c, int l, int t, int r, int b)
{
  c.Pen().SetColor(clWhite);
  c.MoveTo(l, b);
  c.LineTo(l, t);
  c.LineTo(r, t);
  c.Pen().SetColor(cl3DDkShadow);
  c.MoveTo(r, t + 1);
  c.LineTo(r, b);
  c.LineTo(l - 1, b);
}

// The opposite of RaisedBevel: dark at the left and top, light at the right and bottom, so the
// area looks pressed in.
void SunkenBevel(HCanvas& c, int l, int t, int r, int b)
{
  c.Pen().SetColor(clWhite);
  c.MoveTo(r, t);
  c.LineTo(r, b);
  c.LineTo(l, b);
  c.Pen().SetColor(cl3DDkShadow);
  c.MoveTo(l, b);
  c.LineTo(l, t);
  c.LineTo(r, t);
}

void Bevel(HCanvas& c, bool sunken, int l, int t, int r, int b)
{
  if (sunken)
    SunkenBevel(c, l, t, r, b);
  else
    RaisedBevel(c, l, t, r, b);
}

// An arrow is grey when the window already touches that end of the range.
void Arrow(HCanvas& c, const std::array<QPoint, 3>& points, bool atEnd)
{
  const TColor color = atEnd ? clGray : clBlack;
  c.Pen().SetColor(color);
  c.Brush().SetColor(color);
  c.Polygon(points);
}

void TrackPart(HCanvas& c, const MyRect& r)
{
  c.Pen().SetColor(kTrackColor);
  c.Brush().SetColor(kTrackColor);
  c.Rectangle(r);
}

} // namespace

TZoomler::TZoomler(QWidget* parent) : QWidget(parent)
{
  // Paint fills the whole widget, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events then arrive with no button held, so the cursor can follow the zone under it.
  setMouseTracking(true);
  resize(200, 14);
  connect(&m_repeat, &QTimer::timeout, this, &TZoomler::RepeatTick);
  // Lays out the thumb for the default range before the first paint.
  UpdateThumb();
}

QSize TZoomler::sizeHint() const
{
  return IsVertical() ? QSize(14, 200) : QSize(200, 14);
}

void TZoomler::SetMin(double value)
{
  // Keeps Min below Max. Example: Max 100 and Step 10 turn SetMin(120) into 90.
  if (value >= m_max)
    value = m_max - m_step;
  if (value == m_min)
    return;
  m_min = value;
  Changed();
}

void TZoomler::SetMax(double value)
{
  if (value <= m_min)
    value = m_min + m_step;
  if (value == m_max)
    return;
  m_max = value;
  Changed();
}

void TZoomler::SetStart(double value)
{
  // Start is kept at or above Min; nothing else limits it here.
  value = std::max(value, m_min);
  if (value == m_start)
    return;
  m_start = value;
  Changed();
}

void TZoomler::SetFinish(double value)
{
  value = std::min(value, m_max);
  if (value == m_finish)
    return;
  m_finish = value;
  Changed();
}

void TZoomler::SetBorderStyle(TBorderStyle style)
{
  if (style == m_borderStyle)
    return;
  m_borderStyle = style;
  update();
}

void TZoomler::SetOrientation(Qt::Orientation orientation)
{
  if (orientation == m_orientation)
    return;
  m_orientation = orientation;
  // sizeHint swaps width and height with orientation.
  updateGeometry();
  Changed();
}

void TZoomler::SetRange(double min, double max, double start, double finish)
{
  // Takes all four values as given, without the setters' clamps, and raises one Changed instead of
  // four.
  m_min = min;
  m_max = max;
  m_start = start;
  m_finish = finish;
  Changed();
}

void TZoomler::SetWindow(double start, double finish)
{
  // Shifts the window into the range keeping its width, then clamps if it is wider than the range.
  // With range 0..100, -10..30 becomes 0..40, 90..110 becomes 80..100, and -10..120 becomes
  // 0..100.
  if (start < m_min) {
    finish += m_min - start;
    start = m_min;
  }
  if (finish > m_max) {
    start -= finish - m_max;
    finish = m_max;
  }
  start = std::max(start, m_min);
  finish = std::min(finish, m_max);
  if (start == m_start && finish == m_finish)
    return;
  m_start = start;
  m_finish = finish;
  Changed();
}

void TZoomler::UpdateThumb()
{
  // The previous thumb is passed in so that a thumb at the 30-pixel minimum widens from the end
  // that moved less.
  m_thumb = ZoomThumbLayout(Length(), IsVertical(), m_min, m_max, m_start, m_finish, m_thumb);
}

void TZoomler::Changed()
{
  UpdateThumb();
  update();
  Notify(OnChanged);
}

void TZoomler::Notify(const NotifyEvent& event)
{
  if (event)
    event(this);
}

void TZoomler::setVisible(bool visible)
{
  // OnVisibleChanged fires only when the hidden state really flips.
  const bool wasHidden = isHidden();
  QWidget::setVisible(visible);
  if (isHidden() != wasHidden)
    Notify(OnVisibleChanged);
}

void TZoomler::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // Thumb pixels depend on the bar's length.
  UpdateThumb();
}

void TZoomler::mousePressEvent(QMouseEvent* event)
{
  // The owner's handler sees every button; only the left one drives the bar.
  if (OnMouseDown)
    OnMouseDown(this, event);
  if (event->button() == Qt::LeftButton)
    Press(event->position().toPoint(), false);
}

void TZoomler::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (OnMouseDown)
    OnMouseDown(this, event);
  if (event->button() == Qt::LeftButton)
    Press(event->position().toPoint(), true);
}

void TZoomler::Press(QPoint pos, bool doubleClick)
{
  const int p = IsVertical() ? pos.y() : pos.x();
  // The press position is where Drag's pixel deltas start from.
  m_last = p;
  const ZoomZone zone = ZoomHitZone(size(), IsVertical(), m_thumb, pos);
  if (doubleClick) {
    // A double click outside every zone shows the whole range when enabled; a double click never
    // pages, steps or starts a drag.
    if (zone == ZoomZone::None && m_dblClkEnable) {
      m_start = m_min;
      m_finish = m_max;
      Changed();
    }
    return;
  }
  m_dragMode = zone == ZoomZone::LowGrip       ? dmLowEnd
               : zone == ZoomZone::HighGrip    ? dmHighEnd
               : zone == ZoomZone::ThumbMiddle ? dmThumb
                                               : dmNone;
  if (zone == ZoomZone::LowTrack)
    PageLow(p);
  else if (zone == ZoomZone::HighTrack)
    PageHigh(p);
  else if (zone == ZoomZone::LowButton && m_start != m_min) {
    StepDown();
    m_lowPressed = true;
    // The timer re-runs Press at this point. Once the window reaches that end, this branch no
    // longer matches, so stepping stops while the timer runs until release.
    StartRepeat(pos);
  } else if (zone == ZoomZone::HighButton && m_finish != m_max) {
    StepUp();
    m_highPressed = true;
    StartRepeat(pos);
  }
}

// The track below the thumb maps [Min, Start]; the window moves so that its low end lands on the
// value under the click.
void TZoomler::PageLow(int p)
{
  if (m_start <= m_min)
    return;
  // Example, horizontal: Min 0, Start 40, thumb start 51 and a click at 31 give d = 40 / 40 * 20 =
  // 20. The low track zone begins at pixel 12, so s - p stays below s - 11 and d below Start -
  // Min.
  const double d = IsVertical()
                       ? (m_start - m_min) / (height() - m_thumb.end - 11) * (p - m_thumb.end)
                       : (m_start - m_min) / (m_thumb.start - 11) * (m_thumb.start - p);
  m_start -= d;
  m_finish -= d;
  Changed();
}

void TZoomler::PageHigh(int p)
{
  if (m_finish >= m_max)
    return;
  // Mirror of PageLow: the track past the thumb maps Finish..Max, to the right, or above the thumb
  // on a vertical bar.
  const double d = IsVertical()
                       ? (m_max - m_finish) / (m_thumb.start - 11) * (m_thumb.start - p)
                       : (m_max - m_finish) / (width() - m_thumb.end - 11) * (p - m_thumb.end);
  m_start += d;
  m_finish += d;
  Changed();
}

void TZoomler::StepDown()
{
  // Steps by Step but never past Min: Start 3, Min 0 and Step 10 give d = 3.
  const double d = std::min(m_step, m_start - m_min);
  m_start -= d;
  m_finish -= d;
  Changed();
}

void TZoomler::StepUp()
{
  // Steps by Step, or by only what is left when less than Step remains before Max.
  const double d = m_finish > m_max - m_step ? m_max - m_finish : m_step;
  m_start += d;
  m_finish += d;
  Changed();
}

void TZoomler::StartRepeat(QPoint pos)
{
  m_storedPress = pos;
  // A repeat already running keeps its timing; only the point is updated.
  if (!m_repeat.isActive())
    m_repeat.start(kFirstRepeatMs);
}

void TZoomler::RepeatTick()
{
  // After the first, slower tick, repeats come at the shorter interval.
  m_repeat.setInterval(kNextRepeatMs);
  Press(m_storedPress, false);
}

void TZoomler::mouseMoveEvent(QMouseEvent* event)
{
  if (OnMouseMove)
    OnMouseMove(this, event);
  const QPoint pos = event->position().toPoint();
  UpdateCursorShape(pos);
  if (m_dragMode != dmNone)
    Drag(IsVertical() ? pos.y() : pos.x());
}

void TZoomler::UpdateCursorShape(QPoint pos)
{
  switch (ZoomHitZone(size(), IsVertical(), m_thumb, pos)) {
  case ZoomZone::LowGrip:
  case ZoomZone::HighGrip:
    setCursor(IsVertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    break;
  case ZoomZone::ThumbMiddle:
    setCursor(Qt::PointingHandCursor);
    break;
  default:
    unsetCursor();
  }
}

void TZoomler::Drag(int p)
{
  // 24 pixels go to the two arrow buttons. Example: length 224 gives a track of 200, so over range
  // 0..1000 a 10-pixel move is a delta of 50.
  const int track = Length() - 24;
  if (p == m_last || track <= 0)
    return;
  // Values grow to the right, and upward on a vertical bar.
  const double delta = (IsVertical() ? m_last - p : p - m_last) * (m_max - m_min) / track;
  // m_last moves even when the drag is refused, so a refused move is not added to the next one.
  m_last = p;
  const bool changed = m_dragMode == dmLowEnd    ? DragLowEnd(delta)
                       : m_dragMode == dmHighEnd ? DragHighEnd(delta)
                                                 : DragThumb(delta);
  // Drags update only the thumb and the paint; OnChanged waits for release.
  if (changed) {
    UpdateThumb();
    update();
  }
}

// The low end stops before the window would be Step wide or less.
bool TZoomler::DragLowEnd(double delta)
{
  const double width = m_finish - m_start;
  // Moving up never passes Finish; moving down never passes Min.
  const double f = delta >= 0 ? std::min(width, delta) : std::max(m_min - m_start, delta);
  // A move that would leave the window Step wide or narrower is refused whole. Example: Start 0,
  // Finish 100, Step 10 and delta 95 give f 95 and width 5, so nothing moves.
  if (f == 0 || (f > 0 && width <= m_step) || width - f <= m_step || m_start + f >= m_finish)
    return false;
  m_start += f;
  Notify(OnZooming);
  return true;
}

bool TZoomler::DragHighEnd(double delta)
{
  const double width = m_finish - m_start;
  const double f =
      delta > 0 ? std::min(m_max - m_finish, delta) : std::max(m_start - m_finish, delta);
  // Moving up stops at Max and moving down at most reaches Start; the check on g then refuses any
  // window Step wide or narrower.
  if (f == 0 || (f < 0 && width <= m_step))
    return false;
  const double g = m_finish + f;
  if (!(g - m_start > m_step && g > m_start))
    return false;
  m_finish = g;
  Notify(OnZooming);
  return true;
}

// The whole thumb stops at Min and Max without changing the window's width.
bool TZoomler::DragThumb(double delta)
{
  const double f =
      delta >= 0 ? std::min(m_max - m_finish, delta) : std::max(m_min - m_start, delta);
  if (f == 0)
    return false;
  m_start += f;
  m_finish += f;
  Notify(OnScrolling);
  return true;
}

void TZoomler::mouseReleaseEvent(QMouseEvent* event)
{
  if (OnMouseUp)
    OnMouseUp(this, event);
  m_repeat.stop();
  m_lowPressed = m_highPressed = false;
  const bool dragged = m_dragMode != dmNone;
  m_dragMode = dmNone;
  // While moving, a drag raised only OnZooming or OnScrolling; release reports the result once.
  if (dragged)
    Notify(OnChanged);
  update();
}

void TZoomler::paintEvent(QPaintEvent*)
{
  // The thumb is laid out again so that a paint after a size or range change draws current pixels.
  UpdateThumb();
  QPainter painter(this);
  HCanvas canvas(painter);
  Paint(canvas);
}

void TZoomler::Paint(HCanvas& c)
{
  const int w = width();
  const int h = height();
  c.Pen() = HPen(kTrackColor);
  c.Brush() = HBrush(kTrackColor);
  c.FillRect({0, 0, w, h});
  int m = 0;
  if (m_borderStyle == bsSingle) {
    SunkenBevel(c, 0, 0, w - 1, h - 1);
    // A single border insets every later part by 2 pixels.
    m = 2;
  }
  if (IsVertical())
    PaintVertical(c, m);
  else
    PaintHorizontal(c, m);
}

void TZoomler::PaintHorizontal(HCanvas& c, int m)
{
  const int w = width();
  const int h = height();
  const int s = m_thumb.start;
  const int e = m_thumb.end;
  TrackPart(c, {m + 12, m, s, h - m});
  TrackPart(c, {e, m, w - m - 12, h - m});
  FillRectColor(c, {s, m, e, h - m}, kThumbColor);
  RaisedBevel(c, s, m + 1, e, h - m - 1);
  // The inner sunken area leaves 10 pixels at each end of the thumb, where the grips lie.
  SunkenBevel(c, s + 10, m + 1, e - 10, h - m - 2);
  if (m_lowPressed)
    SunkenBevel(c, 0, m, 11, h - m - 1);
  else
    RaisedBevel(c, 0, m, m + 11, h - m - 1);
  Bevel(c, m_highPressed, w - m - 11, m, w - m - 1, h - m - 1);
  // Each grip is a dark line with a light one a pixel beside it, so it reads as a groove.
  for (const int x : {s + 5, e - 5}) {
    DrawLine(c, x, m + 1, x, h - m - 2, clBlack);
    DrawLine(c, x + 1, m + 2, x + 1, h - m - 1, clWhite);
  }
  Arrow(c, {QPoint(m + 9, m + 3), QPoint(m + 9, h - m - 3), QPoint(m + 3, h / 2)},
        m_start == m_min);
  Arrow(c, {QPoint(w - m - 9, m + 3), QPoint(w - m - 9, h - m - 3), QPoint(w - m - 3, h / 2)},
        m_finish == m_max);
}

void TZoomler::PaintVertical(HCanvas& c, int m)
{
  const int w = width();
  const int h = height();
  const int s = m_thumb.start;
  const int e = m_thumb.end;
  TrackPart(c, {m, m + 12, w - m, s});
  TrackPart(c, {m, e, w - m, h - m - 12});
  FillRectColor(c, {m, s, w - m, e}, kThumbColor);
  RaisedBevel(c, m, s, w - m - 1, e);
  SunkenBevel(c, m + 1, s + 10, w - m - 2, e - 10);
  // The top button steps toward high values, so it follows the high pressed flag, and its arrow
  // greys when Finish is at Max.
  Bevel(c, m_highPressed, m, 1, w - m - 1, m + 11);
  if (m_lowPressed)
    SunkenBevel(c, m, h - m - 11, w - m - 1, h - m);
  else
    RaisedBevel(c, m, h - m - 11, w - m - 1, h - m - 1);
  for (const int y : {s + 5, e - 5}) {
    DrawLine(c, m + 1, y, w - m - 2, y, clBlack);
    DrawLine(c, m + 2, y + 1, w - m - 1, y + 1, clWhite);
  }
  Arrow(c, {QPoint(m + 3, m + 9), QPoint(w - m - 3, m + 9), QPoint(w / 2, m + 3)},
        m_finish == m_max);
  Arrow(c, {QPoint(m + 3, h - m - 9), QPoint(w - m - 3, h - m - 9), QPoint(w / 2, h - m - 3)},
        m_start == m_min);
}
