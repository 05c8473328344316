/*
 * Draws on a QPainter through a canvas that keeps its own pen, brush, font and pen position and
 * turns them into QPainter state only when a call draws. Outlined shapes shrink their box by one
 * pixel so that they cover Left..Right-1 and Top..Bottom-1. Thin solid lines are plotted as pixel
 * rectangles so that exactly the end point is left out. The free *Color helpers set the pen or
 * brush colour unless given ColorAsIs, then call the canvas.
 */
#include "canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Slanted thin solid lines are plotted pixel by pixel only while both their x and y spans are at
// most this, which also caps the plotting loop at this many pixels.
constexpr long long kMaxPlottedLine = 4096;
// 2^24; clamping to plus or minus this keeps a run's QRect size, at most 2^25 + 1, inside int.
constexpr int kFarAway = 1 << 24;

// The screen's pixels per inch, read once.
QSize ScreenDpi()
{
  // Computed on the first call only; without a primary screen 96 x 96 is used.
  static const QSize dpi = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
      return QSize(96, 96);
    return QSize(int(std::lround(screen->logicalDotsPerInchX())),
                 int(std::lround(screen->logicalDotsPerInchY())));
  }();
  return dpi;
}

// The box QPainter outlines so that a one-pixel outline covers Left..Right-1, Top..Bottom-1.
QRect OutlineBox(const MyRect& r)
{
  // For Left 10 and a Width() of 10 the box is 9 wide, and its outline spans x 10 through 19.
  return QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
}

} // namespace

HCanvas::HCanvas(QPainter& painter) : m_painter(painter), m_font(painter.font()) {}

void HCanvas::ApplyPen(bool withBrush)
{
  if (m_pen.Style() == Qt::NoPen || m_pen.Color() == clNone) {
    m_painter.setPen(Qt::NoPen);
  } else {
    QPen pen(ColorToQColor(m_pen.Color()));
    pen.setStyle(m_pen.Style());
    pen.setWidth(std::max(1, m_pen.Width()));
    // Thin patterned lines end flat, as near to leaving out the end point as QPainter gets;
    // wide ones end round.
    const bool thin = m_pen.Width() <= 1;
    pen.setCapStyle(thin ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(thin ? Qt::MiterJoin : Qt::RoundJoin);
    m_painter.setPen(pen);
  }
  if (!withBrush || m_brush.Style() == Qt::NoBrush || m_brush.Color() == clNone)
    m_painter.setBrush(Qt::NoBrush);
  else
    m_painter.setBrush(QBrush(ColorToQColor(m_brush.Color()), m_brush.Style()));
}

void HCanvas::LineTo(int x, int y)
{
  const QPoint from = m_penPos;
  const QPoint to(x, y);
  // The pen position moves even when nothing is drawn below, so a zero-length, Qt::NoPen or clNone
  // line still ends at (x, y).
  m_penPos = to;
  if (from == to || m_pen.Style() == Qt::NoPen || m_pen.Color() == clNone)
    return;
  // A long slanted line is left to QPainter, which clips it instead of plotting every pixel.
  const bool straight = from.x() == to.x() || from.y() == to.y();
  const bool shortLine = std::llabs((long long)to.x() - from.x()) <= kMaxPlottedLine &&
                         std::llabs((long long)to.y() - from.y()) <= kMaxPlottedLine;
  // E.g. (0, 0) to (5000, 3) is slanted with an x span over 4096, so QPainter draws it even with a
  // thin solid pen.
  if (m_pen.Width() <= 1 && m_pen.Style() == Qt::SolidLine && (straight || shortLine)) {
    PlotThinLine(from, to);
    return;
  }
  ApplyPen(false);
  m_painter.drawLine(from, to);
}

// QPainter leaves out a line's right or lower end whichever way it runs; here the pixels are
// chosen from the start, so that exactly the end point is left out.
void HCanvas::PlotThinLine(QPoint from, QPoint to)
{
  QVector<QRect> runs;
  if (from.y() == to.y() || from.x() == to.x()) {
    // last is to stepped back one pixel towards from; (3, 5) to (8, 5) gives a run over x 3..7,
    // QRect's two-point form including both corners.
    const QPoint last = to - QPoint(from.x() == to.x() ? 0 : (to.x() > from.x() ? 1 : -1),
                                    from.y() == to.y() ? 0 : (to.y() > from.y() ? 1 : -1));
    // Kept far beyond any device but within QRect's reach.
    const auto limit = [](int v) { return std::clamp(v, -kFarAway, kFarAway); };
    runs.append(
        QRect(QPoint(limit(std::min(from.x(), last.x())), limit(std::min(from.y(), last.y()))),
              QPoint(limit(std::max(from.x(), last.x())), limit(std::max(from.y(), last.y())))));
  } else {
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    // Bresenham's error term, dy being negative; the loop stops on reaching to before recording
    // it. For (0, 0) to (3, 1): dx 3, dy -1, err 2, giving pixels (0, 0), (1, 0) and (2, 1).
    int err = dx + dy;
    for (QPoint p = from; p != to;) {
      runs.append(QRect(p, QSize(1, 1)));
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        p.rx() += sx;
      }
      if (e2 <= dx) {
        err += dx;
        p.ry() += sy;
      }
    }
  }
  // The pen's colour fills the pixel rectangles, with no pen outlining them.
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(ColorToQColor(m_pen.Color()));
  m_painter.drawRects(runs);
}

void HCanvas::Rectangle(const MyRect& r)
{
  if (r.IsEmpty())
    return;
  ApplyPen(true);
  m_painter.drawRect(OutlineBox(r));
}

void HCanvas::FillRect(const MyRect& r)
{
  if (r.IsEmpty() || m_brush.Style() == Qt::NoBrush || m_brush.Color() == clNone)
    return;
  m_painter.fillRect(r.ToQRect(), QBrush(ColorToQColor(m_brush.Color()), m_brush.Style()));
}

void HCanvas::Ellipse(const MyRect& r)
{
  if (r.IsEmpty())
    return;
  ApplyPen(true);
  m_painter.drawEllipse(OutlineBox(r));
}

void HCanvas::RoundRect(const MyRect& r, int cornerWidth, int cornerHeight)
{
  if (r.IsEmpty())
    return;
  ApplyPen(true);
  // QPainter takes the radii of the corner ellipses, so half of each size: a corner width of 8
  // gives a radius of 4.
  m_painter.drawRoundedRect(OutlineBox(r), cornerWidth / 2.0, cornerHeight / 2.0);
}

void HCanvas::Polygon(std::span<const QPoint> points)
{
  ApplyPen(true);
  m_painter.drawPolygon(points.data(), int(points.size()));
}

void HCanvas::InvertRect(const MyRect& r)
{
  if (r.IsEmpty())
    return;
  const QPainter::CompositionMode mode = m_painter.compositionMode();
  m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  m_painter.fillRect(r.ToQRect(), Qt::white);
  m_painter.setCompositionMode(mode);
}

QSize HCanvas::MeasureText(int width, int flags, const QString& text) const
{
  const QFontMetrics metrics(m_font.Font(), m_painter.device());
  return metrics.boundingRect(QRect(0, 0, width, 0), flags, text).size();
}

void HCanvas::DrawText(const MyRect& box, int flags, const QString& text)
{
  m_painter.setFont(m_font.Font());
  m_painter.setPen(ColorToQColor(m_font.Color()));
  if (m_textTransparent) {
    m_painter.setBackgroundMode(Qt::TransparentMode);
  } else {
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setBackground(ColorToQColor(m_brush.Color()));
  }
  // Qt::TextDontClip lets text run past the box; only a clip set with SetClipRect cuts it.
  m_painter.drawText(box.ToQRect(), flags | Qt::TextDontClip, text);
}

void HCanvas::SetClipRect(const MyRect& r)
{
  m_painter.setClipRect(r.ToQRect());
}

void HCanvas::ResetClip()
{
  m_painter.setClipping(false);
}

int HCanvas::ScaleToDeviceX(int v) const
{
  const QPaintDevice* device = m_painter.device();
  // 64-bit product, truncated: 10 at 600 dpi on a 96 dpi screen gives 6000 / 96 = 62.
  return device == nullptr
             ? v
             : int(static_cast<long long>(v) * device->logicalDpiX() / ScreenDpi().width());
}

int HCanvas::ScaleToDeviceY(int v) const
{
  const QPaintDevice* device = m_painter.device();
  return device == nullptr
             ? v
             : int(static_cast<long long>(v) * device->logicalDpiY() / ScreenDpi().height());
}

void DrawLine(HCanvas& canvas, int x0, int y0, int x1, int y1, TColor color)
{
  if (color == clNone)
    return;
  canvas.MoveTo(x0, y0);
  if (color != ColorAsIs)
    canvas.Pen().SetColor(color);
  canvas.LineTo(x1, y1);
}

void FrameRectColor(HCanvas& canvas, const MyRect& r, TColor color)
{
  if (color == clNone || r.IsEmpty())
    return;
  if (color != ColorAsIs)
    canvas.Pen().SetColor(color);
  // Each LineTo leaves out its end point and the last returns to the start, so every border pixel
  // is drawn once: Left 0, Top 0, Right 10, Bottom 5 gives sides x 0..8, y 0..3, x 9..1 and y
  // 4..1.
  canvas.MoveTo(r.Left, r.Top);
  canvas.LineTo(r.Right - 1, r.Top);
  canvas.LineTo(r.Right - 1, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Top);
}

void FillRectColor(HCanvas& canvas, const MyRect& r, TColor color)
{
  if (color == clNone)
    return;
  if (color != ColorAsIs)
    canvas.Brush().SetColor(color);
  canvas.FillRect(r);
}

namespace {

// Sets pen and brush to one colour, as the filled shapes want.
bool TakeFillColor(HCanvas& canvas, TColor color)
{
  if (color == clNone)
    return false;
  if (color != ColorAsIs) {
    canvas.Pen().SetColor(color);
    canvas.Brush().SetColor(color);
  }
  return true;
}

MyRect EllipseBox(const MyRect& r)
{
  // One pixel wider and taller, so that after OutlineBox removes one again the ellipse reaches
  // Right and Bottom themselves: Left 0, Right 10 gives an outline over x 0..10.
  return {r.Left, r.Top, r.Right + 1, r.Bottom + 1};
}

} // namespace

void FillEllipseColor(HCanvas& canvas, const MyRect& r, TColor color)
{
  if (TakeFillColor(canvas, color))
    canvas.Ellipse(EllipseBox(r));
}

void FrameEllipseColor(HCanvas& canvas, const MyRect& r, TColor color)
{
  if (color == clNone)
    return;
  if (color != ColorAsIs)
    canvas.Pen().SetColor(color);
  HBrushSaver brush(canvas);
  canvas.Brush().SetStyle(Qt::NoBrush);
  canvas.Ellipse(EllipseBox(r));
}

void FillRoundRectColor(HCanvas& canvas, const MyRect& r, int corner, TColor color)
{
  // Unlike FillEllipseColor, r is not widened, so the shape covers Left..Right-1 and
  // Top..Bottom-1.
  if (TakeFillColor(canvas, color))
    canvas.RoundRect(r, corner, corner);
}
