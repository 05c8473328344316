/*
 * Implements a widget that frames two graph scales with a border of one-pixel frames and two zoom
 * bars, and turns mouse input into a cursor, a drag selection and wheel zooming. The bars' windows
 * decide what each scale shows. Scale and bar callbacks are routed back into the widget's virtual
 * Scale* methods, relayouts and repaints. Layout stores the two scale rectangles in m_hRect and
 * m_vRect, and every value-to-pixel conversion goes through them and the bars' Start and Finish.
 * Painting goes from paintEvent into an offscreen buffer, then PaintTo draws background and
 * border, then DrawTo draws the scales, with both scales locked meanwhile.
 */
#include "value_graph_custom.h"

#include "day_time.h"
#include "graph_scale_math.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One frame of a border: the colour of its top and left edges and of its bottom and right ones.
struct BorderFrame {
  TColor topLeft;
  TColor bottomRight;
};

// The frames of each border style from the outside in; their count is the border's width.
std::vector<BorderFrame> BorderFrames(HBOX_Types type)
{
  // HBOX_None and HBOX_Null give no frames, so their border width is 0. HBOX_HeavyBox, with five
  // frames, is the widest.
  switch (type) {
  case HBOX_Raise:
    return {{clWhite, clGray}};
  case HBOX_Lower:
    return {{clGray, clWhite}};
  case HBOX_Rect:
  case HBOX_Solid:
    return {{clBlack, clBlack}};
  case HBOX_Border:
    return {{clGray, clGray}};
  case HBOX_Frame:
    return {{clGray, clWhite}, {clWhite, clGray}};
  case HBOX_Button:
    return {{clWhite, clBlack}, {clSilver, clGray}};
  case HBOX_Control:
    return {{clGray, clWhite}, {clBlack, clSilver}};
  case HBOX_Box:
    return {{clWhite, clBlack}, {clSilver, clGray}, {clGray, clWhite}, {clBlack, clSilver}};
  case HBOX_EdgeUp:
    return {{clSilver, clBlack}, {clWhite, clGray}, {clSilver, clSilver}, {clSilver, clSilver}};
  case HBOX_EdgeDown:
    return {{clGray, clWhite}, {clBlack, clSilver}, {clSilver, clSilver}, {clSilver, clSilver}};
  case HBOX_HeavyBox:
    return {{clBlack, clBlack},
            {clWhite, clGray},
            {clSilver, clSilver},
            {clGray, clWhite},
            {clBlack, clBlack}};
  case HBOX_None:
  case HBOX_Null:
    break;
  }
  return {};
}

// Right and Bottom are exclusive: the right and bottom edges are drawn at Right - 1 and Bottom -
// 1.
void DrawFrame(HCanvas& canvas, const MyRect& r, const BorderFrame& frame)
{
  DrawLine(canvas, r.Left, r.Bottom - 1, r.Left, r.Top, frame.topLeft);
  DrawLine(canvas, r.Left, r.Top, r.Right - 1, r.Top, frame.topLeft);
  DrawLine(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1, frame.bottomRight);
  DrawLine(canvas, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1, frame.bottomRight);
}

// Shrinks a rectangle by d on every side, so DrawBorder can step one pixel inwards per frame; the
// result is not checked for turning inside out.
MyRect Inset(const MyRect& r, int d)
{
  return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d};
}

// Builds a rectangle from two corners given in either order. It is needed because a larger value
// maps to a smaller y, so a selection's end can lie above its start.
MyRect Ordered(int x0, int y0, int x1, int y1)
{
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Clamps v into the span between a and b, whichever is larger: Limited(12, 10, 0) gives 10 and
// Limited(-3, 10, 0) gives 0. Unlike std::clamp it needs no a <= b.
double Limited(double v, double a, double b)
{
  return std::max(std::min(a, b), std::min(v, std::max(a, b)));
}

// Each wheel notch narrows the window to this part of itself, or widens it by its inverse.
constexpr double kWheelZoom = 0.8;
// Qt reports wheel turns in eighths of a degree, 120 for the usual notch, so delta / kWheelNotch
// counts notches: +120 gives a factor of 0.8, -120 gives 1.25 and +240 gives 0.64.
constexpr double kWheelNotch = 120;

// Keeps a scale quiet while set; tells the previous state back when it goes.
class ScaleLock {
public:
  // Remembering the old state lets locks nest. DrawTo locks again inside PaintTo's lock, and its
  // destructor puts back true rather than false, so the outer lock still holds until PaintTo ends.
  explicit ScaleLock(HGraphScale& scale) : m_scale(scale), m_was(scale.Locked())
  {
    scale.SetLocked(true);
  }
  ~ScaleLock() { m_scale.SetLocked(m_was); }
  // Copying is deleted so the saved state is put back exactly once.
  ScaleLock(const ScaleLock&) = delete;
  ScaleLock& operator=(const ScaleLock&) = delete;

private:
  HGraphScale& m_scale;
  bool m_was;
};

} // namespace

// Each frame is one pixel wide, so the width is the frame count, e.g. 4 for HBOX_Box.
int BorderWidth(HBOX_Types type)
{
  return static_cast<int>(BorderFrames(type).size());
}

// The inside is filled first, inset by the full border width. The frames are then drawn from the
// outermost one (inset 0) inwards with a one-pixel solid pen, so each covers exactly the pixel
// BorderWidth counts.
void DrawBorder(HCanvas& canvas, const MyRect& client, HBOX_Types type, TColor color)
{
  HPenSaver pen(canvas);
  HBrushSaver brush(canvas);
  const std::vector<BorderFrame> frames = BorderFrames(type);
  FillRectColor(canvas, Inset(client, static_cast<int>(frames.size())), color);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(Qt::SolidLine);
  for (std::size_t i = 0; i < frames.size(); ++i)
    DrawFrame(canvas, Inset(client, static_cast<int>(i)), frames[i]);
}

// Mouse tracking makes moves without a button reach mouseMoveEvent, so the cursor follows the
// pointer. The opaque-paint attribute fits paintEvent, which always covers the whole widget with
// its buffer.
HCustomGraph::HCustomGraph(QWidget* parent)
    : QWidget(parent), m_hBar(new HZoomScroller(this)), m_vBar(new HZoomScroller(this))
{
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(180, 110);
  const double now = NowDayNumber();
  m_hBar->resize(m_hBar->width(), kBarThickness);
  // The time bar works in the units of NowDayNumber. Its range is now ± 30 * kDayMinute and its
  // window now ± 30 * kDaySecond, with steps of 5 * kDaySecond.
  m_hBar->SetStep(5 * kDaySecond);
  m_hBar->SetRange(now - 30 * kDayMinute, now + 30 * kDayMinute, now - 30 * kDaySecond,
                   now + 30 * kDaySecond);
  m_vBar->SetOrientation(Qt::Vertical);
  m_vBar->resize(kBarThickness, m_vBar->height());
  m_vBar->SetStep(0.5);
  // The value bar's range is -10 to 10, with a window of -2 to 4 and steps of 0.5.
  m_vBar->SetRange(-10, 10, -2, 4);

  m_hScale.SetLabelFormat("hh':'nn':'ss'\r'mm'.'dd'.'yyyy");
  m_hScale.SetSteps(kDaySecond, m_hBar->Step());
  m_hScale.SetTimeValue(true);
  m_hScale.SetCursorValue(now);
  m_hScale.SetCursorVisible(true);
  m_hScale.SetLabelWidth(30);
  m_hScale.SetGridMinVisible(true);
  m_hScale.SetLabelPointType(lptT);
  m_hScale.SetLabelOnEvery(true);
  m_vScale.SetVertical(true);
  m_vScale.SetLabelFormat("##0.##");
  m_vScale.SetSteps(0.1, m_vBar->Step());
  m_vScale.SetTimeValue(false);
  m_vScale.SetCursorValue(1);
  m_vScale.SetCursorVisible(true);
  m_vScale.SetLabelWidth(40);
  m_vScale.SetGridMinVisible(true);
  m_vScale.SetLabelPointType(lptFillRect);
  m_vScale.SetLabelOnEvery(false);

  BindScale(m_hScale);
  BindScale(m_vScale);
  BindBar(m_hBar);
  BindBar(m_vBar);
  // Relayout comes last, once the bars have their thickness and the scales their settings, since
  // LayoutScales reads both.
  Relayout();
}

void HCustomGraph::BindScale(HGraphScale& scale)
{
  // A change of a scale's thickness changes the layout, so it relays out as well as repaints. The
  // drawing events go to virtual methods that a derived class can override.
  scale.OnSizeChange = [this](HCustomGraphScale*) {
    Relayout();
    update();
  };
  scale.OnNeedRepaint = [this](HCustomGraphScale*) { update(); };
  scale.OnDrawLabel = [this](HCustomGraphScale* s, HCanvas& dc, const MyRect& r,
                             const QString& text) { return ScaleDrawLabel(s, dc, r, text); };
  scale.OnFormatLabel = [this](HCustomGraphScale* s, bool isTime, const QString& format, double v,
                               QString& text) {
    return ScaleFormatLabel(s, isTime, format, v, text);
  };
  scale.OnDrawSelection = [this](HCustomGraphScale* s, HCanvas& dc, const MyRect& r,
                                 const MyRect& band) { return ScaleDrawSelection(s, dc, r, band); };
  scale.OnDrawBk = [this](HCustomGraphScale* s, HCanvas& dc, const MyRect& r, int labelPart,
                          int tickPart, TColor color) {
    return ScaleDrawBk(s, dc, r, labelPart, tickPart, color);
  };
  scale.OnDrawCursor = [this](HCustomGraphScale* s, HCanvas& dc, int x, int y, int x1, int y1) {
    return ScaleDrawCursor(s, dc, x, y, x1, y1);
  };
}

void HCustomGraph::BindBar(HZoomScroller* bar)
{
  const auto bounds = [this](TZoomler*) { BoundsChanged(); };
  bar->OnScrolling = bounds;
  bar->OnZooming = bounds;
  bar->OnChanged = bounds;
  // A hidden bar takes no room in LayoutScales, so showing or hiding one needs a relayout.
  bar->OnVisibleChanged = [this](TZoomler*) {
    Relayout();
    update();
  };
  // Moves over a bar, which is a child widget, do not reach this widget's mouseMoveEvent. The
  // position is therefore mapped into this widget's pixels so the cursor keeps following the
  // pointer.
  bar->OnMouseMove = [this, bar](TZoomler*, QMouseEvent* event) {
    const QPoint position = bar->mapTo(this, event->position().toPoint());
    m_mouse = position;
    if (UpdateCursor(position))
      update();
  };
}

void HCustomGraph::BoundsChanged()
{
  if (HOnBoundsChanged)
    HOnBoundsChanged(this);
  update();
}

void HCustomGraph::SetBorderType(HBOX_Types type)
{
  // Setters return early on an equal value. Border type and margin change DrawRect, so they relay
  // out; the colours only repaint.
  if (m_borderType == type)
    return;
  m_borderType = type;
  Relayout();
  update();
}

void HCustomGraph::SetBorderColor(TColor color)
{
  if (m_borderColor == color)
    return;
  m_borderColor = color;
  update();
}

void HCustomGraph::SetBorderMargin(int margin)
{
  if (m_borderMargin == margin)
    return;
  m_borderMargin = margin;
  Relayout();
  update();
}

void HCustomGraph::SetColor(TColor color)
{
  if (m_color == color)
    return;
  m_color = color;
  update();
}

MyRect HCustomGraph::DrawRect() const
{
  // E.g. a 180x110 widget with HBOX_HeavyBox (5 pixels) and margin 0 gives {5, 5, 175, 105}.
  return Inset({0, 0, width(), height()}, BorderWidth(m_borderType) + m_borderMargin);
}

void HCustomGraph::Relayout()
{
  LayoutScales(nullptr, DrawRect(), false);
}

void HCustomGraph::LayoutScales(const HCanvas* canvas, const MyRect& rect, bool printMode)
{
  // hs and vs are the bar thicknesses; hT and vT are the full height of the bottom strip and the
  // full width of the left strip. For paper the bars are left out and only the scale thickness,
  // converted to device units, counts.
  int hs = 0;
  int vs = 0;
  int hT = 0;
  int vT = 0;
  if (printMode && canvas != nullptr) {
    hT = canvas->ScaleToDeviceY(m_hScale.Thickness());
    vT = canvas->ScaleToDeviceX(m_vScale.Thickness());
  } else {
    hs = m_hBar->isHidden() ? 0 : m_hBar->height();
    vs = m_vBar->isHidden() ? 0 : m_vBar->width();
    hT = m_hScale.Thickness() + hs;
    vT = m_vScale.Thickness() + vs;
  }
  if (canvas == nullptr) {
    // Only the screen layout (no canvas) moves the bars: the time bar along the bottom, right of
    // the left strip, and the value bar along the left, above the bottom strip. std::max keeps
    // their sizes from going negative in a tiny widget.
    m_hBar->setGeometry(rect.Left + vT, rect.Bottom - m_hBar->height(),
                        std::max(0, rect.Width() - vT), m_hBar->height());
    m_vBar->setGeometry(rect.Left, rect.Top, m_vBar->width(), std::max(0, rect.Height() - hT));
    UpdateMinimumSize();
  }
  // Both rectangles also cover the graph area. Take rect {5, 5, 175, 105}, 18-pixel bars and scale
  // thicknesses 25 (time) and 40 (value): vT = 58 and hT = 43, so m_hRect = {63, 5, 175, 87} and
  // m_vRect = {23, 5, 175, 62}.
  m_hRect = {rect.Left + vT, rect.Top, rect.Right, rect.Bottom - hs};
  m_vRect = {rect.Left + vs, rect.Top, rect.Right, rect.Bottom - hT};
}

void HCustomGraph::UpdateMinimumSize()
{
  // Each side of the minimum is that scale's thickness plus its bar, the border, the margin and 30
  // pixels. Setting it only on a change avoids needless layout requests.
  const int border = BorderWidth(m_borderType) + m_borderMargin + 30;
  const QSize least(m_vScale.Thickness() + (m_vBar->isHidden() ? 0 : m_vBar->width()) + border,
                    m_hScale.Thickness() + (m_hBar->isHidden() ? 0 : m_hBar->height()) + border);
  if (minimumSize() != least)
    setMinimumSize(least);
}

int HCustomGraph::ValueToX(double time) const
{
  // The conversions use the rectangles of the last layout and the bars' current windows. During a
  // DrawTo for paper the rectangles hold the print layout, so callbacks then convert for the
  // paper.
  return ::ValueToX(m_hRect, time, m_hBar->Finish(), m_hBar->Start());
}

int HCustomGraph::ValueToY(double value) const
{
  return ::ValueToY(m_vRect, value, m_vBar->Finish(), m_vBar->Start());
}

double HCustomGraph::XToValue(int x) const
{
  return ::XToValue(m_hRect, x, m_hBar->Finish(), m_hBar->Start());
}

double HCustomGraph::YToValue(int y) const
{
  return ::YToValue(m_vRect, y, m_vBar->Finish(), m_vBar->Start());
}

void HCustomGraph::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  Relayout();
}

void HCustomGraph::paintEvent(QPaintEvent*)
{
  // While the scales are locked (a paint or a fill runs) the last picture stays.
  if (!m_hScale.Locked() && !m_vScale.Locked()) {
    // The buffer is made in device pixels and rebuilt only when that size changes; e.g. 180x110 at
    // ratio 2 gives a 360x220 image. Setting the ratio lets the painter keep working in widget
    // pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_buffer.size() != pixels)
      m_buffer = QImage(pixels, QImage::Format_RGB32);
    m_buffer.setDevicePixelRatio(ratio);
    QPainter painter(&m_buffer);
    PaintTo(painter);
  }
  QPainter(this).drawImage(0, 0, m_buffer);
}

QImage HCustomGraph::Picture()
{
  // Unlike paintEvent, this ignores the locks and the buffer. It paints a fresh image at the
  // widget's logical size, then renders the visible bars, which PaintTo does not draw, at their
  // own positions.
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintTo(painter);
  for (HZoomScroller* bar : {m_hBar, m_vBar}) {
    if (!bar->isHidden())
      bar->render(&painter, bar->pos());
  }
  return image;
}

void HCustomGraph::PaintTo(QPainter& painter)
{
  // While both scales are locked their change events stay quiet, and a paintEvent arriving
  // meanwhile shows the old buffer. The whole client is filled with m_color, then the border fills
  // and frames its inside, then the scales go over DrawRect.
  ScaleLock hLock(m_hScale);
  ScaleLock vLock(m_vScale);
  HCanvas canvas(painter);
  const MyRect client{0, 0, width(), height()};
  FillRectColor(canvas, client, m_color);
  DrawBorder(canvas, client, m_borderType, m_borderColor);
  DrawTo(canvas, DrawRect(), false);
}

void HCustomGraph::DrawTo(HCanvas& canvas, const MyRect& rect, bool printMode)
{
  // m_drawing stops a callback from starting a second DrawTo while one runs.
  if (m_drawing)
    return;
  m_drawing = true;
  // The rectangles and cursor visibility are saved because a print layout and a hidden cursor must
  // last only for this drawing.
  const MyRect hRect = m_hRect;
  const MyRect vRect = m_vRect;
  const bool hCursor = m_hScale.CursorVisible();
  const bool vCursor = m_vScale.CursorVisible();
  {
    // What the drawing itself changes must not ask for another paint.
    ScaleLock hLock(m_hScale);
    ScaleLock vLock(m_vScale);
    canvas.SetClipRect(rect);
    m_printMode = printMode;
    if (printMode) {
      m_hScale.SetCursorVisible(false);
      m_vScale.SetCursorVisible(false);
    } else if (m_mouse) {
      // On the screen the cursor is recomputed from the last mouse position, so it stays under the
      // pointer after the window scrolls or zooms.
      UpdateCursor(*m_mouse);
    }
    // With a canvas, LayoutScales leaves the bars alone and only resets the rectangles. The
    // horizontal scale is drawn before the vertical one, and ScaleDrawSelection relies on that
    // order.
    LayoutScales(&canvas, rect, printMode);
    m_hScale.Draw(canvas, m_hRect, printMode, m_hBar->Finish(), m_hBar->Start());
    m_vScale.Draw(canvas, m_vRect, printMode, m_vBar->Finish(), m_vBar->Start());
    m_hRect = hRect;
    m_vRect = vRect;
    m_hScale.SetCursorVisible(hCursor);
    m_vScale.SetCursorVisible(vCursor);
    canvas.ResetClip();
  }
  // Cleared so PrintMode() is true only while this drawing runs.
  m_printMode = false;
  m_drawing = false;
}

std::pair<double, double> HCustomGraph::CursorAt(QPoint position) const
{
  // A position outside the rectangles still gives a value inside each bar's window. E.g. with a
  // value window of -2 to 4, a pointer below the graph gives -2.
  return {Limited(XToValue(position.x()), m_hBar->Start(), m_hBar->Finish()),
          Limited(YToValue(position.y()), m_vBar->Start(), m_vBar->Finish())};
}

bool HCustomGraph::UpdateCursor(QPoint position)
{
  // Outside the widget the pointer is ignored unless dragging, so a drag keeps tracking when the
  // pointer leaves. An unchanged pair of values returns false and raises no event.
  if (!m_dragging && !rect().contains(position))
    return false;
  const auto [time, value] = CursorAt(position);
  const double oldTime = m_hScale.CursorValue();
  const double oldValue = m_vScale.CursorValue();
  if (time == oldTime && value == oldValue)
    return false;
  // The selection end equal to the old cursor value is the one being dragged; the other stays as
  // the anchor. E.g. in a drag from 10, moving to 12 sets the end to 12. Moving to 8 then sets the
  // end to 8, and the swap gives 8 to 10. The next move then changes the start, which now equals
  // the cursor.
  const bool hFollows = m_hSelEnd == oldTime;
  const bool vFollows = m_vSelEnd == oldValue;
  m_hScale.SetCursorValue(time);
  m_vScale.SetCursorValue(value);
  if (HOnCursorChange)
    HOnCursorChange(this);
  if (!m_dragging)
    return true;
  (hFollows ? m_hSelEnd : m_hSelStart) = time;
  (vFollows ? m_vSelEnd : m_vSelStart) = value;
  if (m_hSelStart > m_hSelEnd)
    std::swap(m_hSelStart, m_hSelEnd);
  if (m_vSelStart > m_vSelEnd)
    std::swap(m_vSelStart, m_vSelEnd);
  return true;
}

void HCustomGraph::ZoomTimeAt(double t, double factor)
{
  const double start = m_hBar->Start();
  const double finish = m_hBar->Finish();
  // t stays at the same fraction of the window. E.g. with window 0 to 100, t = 25 and factor 0.8:
  // width is 80, before is 0.25, and the new window is 5 to 85. An empty or inverted window is
  // centred on t instead.
  const double width = std::max((finish - start) * factor, m_hBar->Step());
  const double before = finish > start ? (t - start) / (finish - start) : 0.5;
  const double newStart = t - width * before;
  m_hBar->SetWindow(newStart, newStart + width);
}

void HCustomGraph::mousePressEvent(QMouseEvent* event)
{
  const QPoint position = event->position().toPoint();
  m_mouse = position;
  // The left press is remembered for click detection in every case. With a selection type set, a
  // left press starts a drag and skips OnMouseDown; other buttons still reach it.
  if (event->button() == Qt::LeftButton)
    m_leftPress = position;
  if (event->button() == Qt::LeftButton && m_autoSelect != gstNone) {
    StartDrag(position);
    return;
  }
  if (OnMouseDown)
    OnMouseDown(this, event);
}

void HCustomGraph::StartDrag(QPoint position)
{
  // The cursor jumps to the press point and both selection ends collapse onto it. HOnCursorChange
  // fires only if the cursor actually moved.
  const auto [time, value] = CursorAt(position);
  const bool moved = time != m_hScale.CursorValue() || value != m_vScale.CursorValue();
  m_hScale.SetCursorValue(time);
  m_vScale.SetCursorValue(value);
  m_hSelStart = m_hSelEnd = time;
  m_vSelStart = m_vSelEnd = value;
  m_dragging = true;
  if (moved && HOnCursorChange)
    HOnCursorChange(this);
  update();
}

void HCustomGraph::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint position = event->position().toPoint();
  m_mouse = position;
  // The user handler runs before the cursor moves, so it still sees the old cursor values.
  if (OnMouseMove)
    OnMouseMove(this, event);
  if (UpdateCursor(position))
    update();
}

void HCustomGraph::mouseReleaseEvent(QMouseEvent* event)
{
  const QPoint position = event->position().toPoint();
  m_mouse = position;
  // A drag ends on the release of any button, but FinishDrag reports only for the left one. A
  // press and release closer than QApplication::startDragDistance, by Manhattan length, count as a
  // click; the press is forgotten either way.
  if (m_dragging) {
    UpdateCursor(position);
    FinishDrag(event->button());
  }
  if (event->button() == Qt::LeftButton && m_leftPress) {
    const bool click =
        (position - *m_leftPress).manhattanLength() < QApplication::startDragDistance();
    m_leftPress.reset();
    if (click && OnClick)
      OnClick(this);
  }
  if (OnMouseUp)
    OnMouseUp(this, event);
}

void HCustomGraph::FinishDrag(Qt::MouseButton button)
{
  // A time-only selection takes the whole value window, and a value-only one takes the whole time
  // window. The size check below then limits only the dragged axis; e.g. a value window of -2 to 4
  // always clears a step of 0.5.
  if (m_autoSelect == gstHorizontal) {
    m_vSelStart = m_vBar->Start();
    m_vSelEnd = m_vBar->Finish();
  } else if (m_autoSelect == gstVertical) {
    m_hSelStart = m_hBar->Start();
    m_hSelEnd = m_hBar->Finish();
  }
  if (button == Qt::LeftButton && HOnSelectFinish && m_vSelEnd - m_vSelStart > m_vBar->Step() &&
      m_hSelEnd - m_hSelStart > m_hBar->Step())
    HOnSelectFinish(this, m_hSelStart, m_hSelEnd, m_vSelStart, m_vSelEnd);
  // Zeroed so that, until the next drag, the selection getters read 0.
  m_hSelStart = m_hSelEnd = m_vSelStart = m_vSelEnd = 0;
  m_dragging = false;
  update();
}

void HCustomGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
  m_mouse = event->position().toPoint();
  if (OnDblClick)
    OnDblClick(this);
}

void HCustomGraph::wheelEvent(QWheelEvent* event)
{
  const int delta = event->angleDelta().y();
  // A purely horizontal wheel turn is ignored so it can pass to the parent. Only the time window
  // zooms, about the time under the pointer clamped to the window.
  if (delta == 0) {
    event->ignore();
    return;
  }
  ZoomTimeAt(CursorAt(event->position().toPoint()).first,
             std::pow(kWheelZoom, delta / kWheelNotch));
  event->accept();
}

bool HCustomGraph::ScaleDrawLabel(HCustomGraphScale* scale, HCanvas& dc, const MyRect& labelRect,
                                  const QString& text)
{
  // Without a handler, or when it returns false, the scale draws the label itself. Vertical()
  // tells the handler which scale asks.
  return HOnDrawLabel && HOnDrawLabel(this, scale->Vertical(), dc, labelRect, text);
}

bool HCustomGraph::ScaleFormatLabel(HCustomGraphScale* scale, bool isTime, const QString& format,
                                    double value, QString& text)
{
  return HOnFormatLabel && HOnFormatLabel(this, scale->Vertical(), isTime, format, value, text);
}

bool HCustomGraph::ScaleDrawBk(HCustomGraphScale*, HCanvas&, const MyRect&, int, int, TColor)
{
  // Here the scale draws its own backgrounds. HCustomValueGraph's override draws them and returns
  // true.
  return false;
}

bool HCustomGraph::ScaleDrawCursor(HCustomGraphScale* scale, HCanvas& dc, int x, int y, int x1,
                                   int y1)
{
  return HOnDrawCursor && HOnDrawCursor(this, scale->Vertical(), dc, x, y, x1, y1);
}

// While dragging, each strip shows the dragged span in its selection brush, and the vertical
// scale, drawn last, inverts the selected part of the graph.
bool HCustomGraph::ScaleDrawSelection(HCustomGraphScale* scale, HCanvas& dc, const MyRect& fullRect,
                                      const MyRect& band)
{
  const bool vertical = scale->Vertical();
  if (!m_dragging)
    return HOnDrawSelection && HOnDrawSelection(this, vertical, dc, fullRect, band);
  // Empty bands, such as a selection wholly outside the window, are not filled. The horizontal
  // band is kept because the vertical scale, drawn after it, uses its bottom edge for the inverted
  // area.
  const MyRect drag = DragBand(vertical, band);
  if (drag.Width() > 0 && drag.Height() > 0)
    FillRectColor(dc, drag, ColorAsIs);
  if (vertical)
    InvertSelection(dc, drag);
  else
    m_hSelectionRect = drag;
  return true;
}

MyRect HCustomGraph::DragBand(bool vertical, const MyRect& band) const
{
  if (vertical) {
    // The selection end holds the larger value, which gives the smaller y, so it is the top
    // corner. y is clamped to m_vRect and x to m_hRect, so a selection reaching past the window
    // stops at the scale's edge.
    const MyRect r = Ordered(band.Left, ValueToY(m_vSelEnd), band.Right, ValueToY(m_vSelStart));
    return {r.Left, std::clamp(r.Top, m_vRect.Top, m_vRect.Bottom), r.Right,
            std::clamp(r.Bottom, m_vRect.Top, m_vRect.Bottom)};
  }
  const MyRect r = Ordered(ValueToX(m_hSelStart), band.Top, ValueToX(m_hSelEnd), band.Bottom);
  return {std::clamp(r.Left, m_hRect.Left, m_hRect.Right), r.Top,
          std::clamp(r.Right, m_hRect.Left, m_hRect.Right), r.Bottom};
}

void HCustomGraph::InvertSelection(HCanvas& dc, const MyRect& vBand)
{
  MyRect area;
  // A time selection inverts the selected times from the top of m_vRect down to the bottom of the
  // time strip's band. A value selection inverts the selected values from the value band's left
  // edge to m_vRect's right. Both inverts just the selected box.
  switch (m_autoSelect) {
  case gstHorizontal:
    area =
        Ordered(ValueToX(m_hSelStart), m_vRect.Top, ValueToX(m_hSelEnd), m_hSelectionRect.Bottom);
    break;
  case gstVertical:
    area = Ordered(vBand.Left, ValueToY(m_vSelEnd), m_vRect.Right, ValueToY(m_vSelStart));
    break;
  case gstBoth:
    area = Ordered(ValueToX(m_hSelStart), ValueToY(m_vSelEnd), ValueToX(m_hSelEnd),
                   ValueToY(m_vSelStart));
    break;
  case gstNone:
    return;
  }
  dc.InvertRect(area);
}
