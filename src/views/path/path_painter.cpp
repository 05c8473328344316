/*
 * Draws a track's path and its marks with a QPainter from pixel positions worked out beforehand.
 * PaintPointList walks one point list with ListWalk, which skips whole blocks of
 * PathPixels::kBlockSize points that cannot show in the visible or repainted area, queues segments
 * and draws them in batches, changes the pen only where the shade changes, and returns how many
 * segments it drew. The other functions draw the current record's cross and dot, rings at the
 * track's first and last shown points, a scale bar in the plot's bottom left, dots for filter
 * reasons with their legend in the top left, and plain dots. PaintPointList and PaintTrackEnds
 * skip any list whose pixel count differs from its index count.
 */
#include "path_painter.h"

#include "support/log.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr int kCurrentCrossHalf = 10;
constexpr int kDotHalf = 3;
constexpr int kSmallCrossHalf = 4;
const QColor kCurrentDot(0, 128, 0);
const QColor kHoverDot(0, 255, 0);

bool Contains(const QRect& visible, PixelPoint point)
{
  return visible.contains(point.X, point.Y);
}

// The test includes both edges, because QRect's right() and bottom() are its last pixels.
bool Meets(const QRect& visible, const PathPixels::Block& block)
{
  return block.MaxX >= visible.left() && block.MinX <= visible.right() &&
         block.MaxY >= visible.top() && block.MinY <= visible.bottom();
}

// The box of the points a and b meets the rectangle.
bool BoxMeets(const QRect& visible, PixelPoint a, PixelPoint b)
{
  return std::max(a.X, b.X) >= visible.left() && std::min(a.X, b.X) <= visible.right() &&
         std::max(a.Y, b.Y) >= visible.top() && std::min(a.Y, b.Y) <= visible.bottom();
}

// The block's box, widened to the point before it.
PathPixels::Block WithPoint(PathPixels::Block block, PixelPoint point)
{
  // A block's first segment starts at the point before it, so its box must include that point to
  // decide whether the block can be skipped.
  block.MinX = std::min(block.MinX, point.X);
  block.MinY = std::min(block.MinY, point.Y);
  block.MaxX = std::max(block.MaxX, point.X);
  block.MaxY = std::max(block.MaxY, point.Y);
  return block;
}

// Lines leave out their end point, so a cross from P - half to P + half is 2 * half long.
void DrawCross(QPainter& painter, PixelPoint at, int half)
{
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(at.X - half, at.Y, at.X + half, at.Y);
  painter.drawLine(at.X, at.Y - half, at.X, at.Y + half);
}

// A filled circle in the 7 x 7 box about the point.
void DrawDot(QPainter& painter, PixelPoint at, const QColor& color)
{
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRect(at.X - kDotHalf, at.Y - kDotHalf, 2 * kDotHalf + 1, 2 * kDotHalf + 1));
  painter.setBrush(Qt::NoBrush);
}

bool HasMark(int index, int hoverIndex, const PathMarks& marks)
{
  // With Crosses on, every drawn point gets a mark; the hovered point's mark is a dot instead of a
  // cross.
  return index == hoverIndex || marks.Crosses;
}

// Marks the point, changing the pen, when HasMark.
void DrawMark(QPainter& painter, int index, PixelPoint at, int hoverIndex)
{
  if (index == hoverIndex)
    DrawDot(painter, at, kHoverDot);
  else
    DrawCross(painter, at, kSmallCrossHalf);
}

class ListWalk {
public:
  ListWalk(QPainter& painter, const QRect& visible, const GPSPointsArray& list,
           const PathPixels& pixels, int trackCount, const QColor& color, const PathMarks& marks,
           ListShading shading, const ListPart& part)
      : m_painter(painter), m_visible(visible), m_list(list), m_pixels(pixels.Points()),
        m_blocks(pixels.Blocks()), m_trackCount(trackCount),
        m_pen(color, 1, Qt::SolidLine, Qt::FlatCap), m_marks(marks),
        m_shading(shading.Shades.size() == list.Indexes.size() ? shading : ListShading{}),
        m_repainted(part.Repainted.isNull() ? visible : part.Repainted), m_first(part.First)
  {
  }

  int Run()
  {
    const std::vector<int>& indexes = m_list.Indexes;
    // Nothing is drawn with fewer than two points (no segment), with pixels that do not match the
    // indexes, or when the first index is outside the track.
    if (indexes.size() < 2 || m_pixels.size() != indexes.size() || !Exists(indexes[0]))
      return 0;
    m_painter.setPen(m_pen);
    // A segment ends at element k and starts at k - 1, so element 0 ends none and the walk starts
    // at 1 at the earliest.
    size_t k = std::max<size_t>(m_first, 1);
    if (k >= indexes.size())
      return 0;
    // A part starting after element 1 steps back one: with First 5, the walk starts at 4 and draws
    // segment 3 to 4 again without counting it.
    if (k > 1)
      m_again = --k;
    m_previous = m_pixels[k - 1];
    while (k < indexes.size()) {
      // Blocks are only tested at their first element. A skipped block jumps the walk to the next
      // block and takes the skipped block's last pixel as previous, so the next segment starts at
      // the right place.
      if (k % PathPixels::kBlockSize == 0 && PassOver(m_blocks[k / PathPixels::kBlockSize])) {
        k = std::min(k + PathPixels::kBlockSize, indexes.size());
        m_previous = m_pixels[k - 1];
        continue;
      }
      // An index outside the track ends the walk, and the lines already queued are still drawn by
      // Flush.
      if (!Exists(indexes[k]))
        break;
      Step(k, indexes[k], m_pixels[k]);
      ++k;
    }
    Flush();
    return m_segments;
  }

private:
  bool Exists(int index) const
  {
    if (index >= 0 && index < m_trackCount)
      return true;
    LogMessage("Indexes mitsmatch! (%d)", index);
    return false;
  }

  // A block draws nothing when neither its points nor the point before it can be seen: its
  // segments join that point and its own points, and the one after it is drawn by the next
  // block, which starts from the block's last point.
  bool PassOver(const PathPixels::Block& block) const
  {
    // A block whose indexes leave the track is never skipped, so the walk reaches it and Exists
    // stops there.
    return block.MinIndex >= 0 && block.MaxIndex < m_trackCount &&
           ((!Meets(m_visible, block) && !Contains(m_visible, m_previous)) ||
            !Meets(m_repainted, WithPoint(block, m_previous)));
  }

  // The segment has an end in view, and touches the part repainted.
  bool Reaches(PixelPoint point) const
  {
    return (Contains(m_visible, point) || Contains(m_visible, m_previous)) &&
           BoxMeets(m_repainted, m_previous, point);
  }

  // The pen changes only where the shade does, which along a track is seldom.
  void TakeShade(size_t element)
  {
    if (m_shading.Shades.empty())
      return;
    const uint8_t shade = m_shading.Shades[element];
    // The pen stays as it is when the shade is unchanged or falls outside the palette.
    if (shade == m_shade || shade >= m_shading.Palette.size())
      return;
    // Queued lines must be drawn before the colour changes, or they would take the new colour.
    Flush();
    m_shade = shade;
    m_pen.setColor(m_shading.Palette[shade]);
    m_painter.setPen(m_pen);
  }

  // Lines go to the painter in batches: one call per line would cost more than drawing it.
  void Flush()
  {
    if (m_lines.empty())
      return;
    m_painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    m_lines.clear();
  }

  void Step(size_t element, int index, PixelPoint point)
  {
    // A point on the same pixel as the one before draws nothing, is not counted and gets no mark.
    if (point == m_previous)
      return;
    if (Reaches(point)) {
      TakeShade(element);
      m_lines.emplace_back(m_previous.X, m_previous.Y, point.X, point.Y);
      // The segment drawn again at a part's start is not counted a second time.
      if (element != m_again)
        ++m_segments;
      if (HasMark(index, m_list.HoverIndex, m_marks)) {
        Flush(); // the mark goes over the line
        DrawMark(m_painter, index, point, m_list.HoverIndex);
        // DrawMark changes the pen, so the line pen is set again for the segments after it.
        m_painter.setPen(m_pen);
      }
    }
    m_previous = point;
  }

  QPainter& m_painter;
  const QRect& m_visible;
  const GPSPointsArray& m_list;
  const std::vector<PixelPoint>& m_pixels;
  const std::vector<PathPixels::Block>& m_blocks;
  int m_trackCount;
  QPen m_pen;
  const PathMarks& m_marks;
  ListShading m_shading;
  QRect m_repainted;
  size_t m_first;
  size_t m_again = 0; // the element whose segment a part draws again; 0 for none
  int m_shade = -1;   // the pen's shade; none yet
  // The pixel of the last element walked, or the last pixel of a skipped block.
  PixelPoint m_previous;
  int m_segments = 0;
  std::vector<QLine> m_lines; // drawn at the next Flush
};

} // namespace

int PaintPointList(QPainter& painter, const QRect& visible, const GPSPointsArray& list,
                   const PathPixels& pixels, int trackCount, const QColor& color,
                   const PathMarks& marks, ListShading shading, const ListPart& part)
{
  // The return value is the number of segments drawn, not counting the one drawn again.
  return ListWalk(painter, visible, list, pixels, trackCount, color, marks, shading, part).Run();
}

void PaintCurrentMark(QPainter& painter, PixelPoint at)
{
  DrawCross(painter, at, kCurrentCrossHalf);
  // The dot is drawn after the cross so that it covers the cross's centre.
  DrawDot(painter, at, kCurrentDot);
}

namespace {

void DrawRing(QPainter& painter, PixelPoint at, int radius, const QColor& color)
{
  painter.setPen(QPen(color, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPoint(at.X, at.Y), radius, radius);
}

constexpr int kScaleMargin = 8; // from the plot's corner
constexpr int kScalePadding = 3;
constexpr int kScaleTick = 5;
constexpr int kScaleThickness = 2;

} // namespace

void PaintEndRings(QPainter& painter, PixelPoint start, PixelPoint end)
{
  DrawRing(painter, start, kStartRingRadius, kStartRingColor);
  DrawRing(painter, end, kEndRingRadius, kEndRingColor);
}

void PaintTrackEnds(QPainter& painter, std::span<const ShownList> lists, int trackCount)
{
  const ShownList* first = nullptr;
  const ShownList* last = nullptr;
  // The ring at the start goes on the list whose first index is lowest, and the ring at the end on
  // the list whose last index is highest, which may be a different list; the first list accepted
  // sets both, so last is never null when first is set.
  for (const ShownList& list : lists) {
    const std::vector<int>& indexes = list.List.Indexes;
    if (!list.Shown || indexes.empty() || list.Pixels.Points().size() != indexes.size() ||
        indexes.back() >= trackCount)
      continue;
    if (first == nullptr || indexes.front() < first->List.Indexes.front())
      first = &list;
    if (last == nullptr || indexes.back() > last->List.Indexes.back())
      last = &list;
  }
  if (first != nullptr)
    PaintEndRings(painter, first->Pixels.Points().front(), last->Pixels.Points().back());
}

void PaintScaleBar(QPainter& painter, const QRect& plot, const ScaleBar& bar)
{
  if (bar.Pixels <= 0)
    return;
  const QString text = QString::fromStdString(bar.Text);
  const QFontMetrics metrics = painter.fontMetrics();
  // The ground is at least as wide as the label, even when the bar is shorter.
  const int width = std::max(bar.Pixels, metrics.horizontalAdvance(text));
  const int height = metrics.height() + kScaleTick;
  // The ground's bottom edge is kScaleMargin above the plot's bottom; its height is one text line
  // plus the tick height, plus padding above and below.
  const QRect ground(plot.left() + kScaleMargin,
                     plot.bottom() + 1 - kScaleMargin - height - 2 * kScalePadding,
                     width + 2 * kScalePadding, height + 2 * kScalePadding);
  painter.fillRect(ground, QColor(255, 255, 255, 210));
  const int left = ground.left() + kScalePadding;
  // The bar is kScaleThickness tall, resting on the bottom padding; the ticks rise kScaleTick from
  // it at both ends, the right one on the bar's last pixel column.
  const int base = ground.bottom() + 1 - kScalePadding - kScaleThickness;
  painter.fillRect(left, base, bar.Pixels, kScaleThickness, Qt::black);
  painter.fillRect(left, base - kScaleTick, 1, kScaleTick, Qt::black);
  painter.fillRect(left + bar.Pixels - 1, base - kScaleTick, 1, kScaleTick, Qt::black);
  painter.setPen(Qt::black);
  painter.drawText(QRect(left, ground.top() + kScalePadding, width, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
}

namespace {

struct ReasonGroup {
  FilterGroup Group;
  QColor Color;
};

const ReasonGroup kReasonGroups[] = {
    {FilterGroup::NoFix, QColor(200, 0, 0)},      {FilterGroup::DOP, QColor(255, 140, 0)},
    {FilterGroup::MoveDiff, QColor(200, 0, 200)}, {FilterGroup::SpeedInc, QColor(0, 90, 255)},
    {FilterGroup::PrevDiff, QColor(140, 90, 0)},
};

constexpr int kLegendLine = 16;
constexpr int kLegendMargin = 6;

} // namespace

QColor ReasonColor(FilterGroup group)
{
  for (const ReasonGroup& reason : kReasonGroups) {
    if (reason.Group == group)
      return reason.Color;
  }
  // A group missing from kReasonGroups is drawn in black.
  return Qt::black;
}

void PaintReasons(QPainter& painter, const QRect& visible, const PathPixels& pixels,
                  const std::vector<FilterCheck>& checks)
{
  const std::vector<PixelPoint>& points = pixels.Points();
  // The smaller size keeps the loop inside both vectors.
  const size_t count = std::min(points.size(), checks.size());
  for (size_t b = 0; b < pixels.Blocks().size(); ++b) {
    if (!Meets(visible, pixels.Blocks()[b]))
      continue;
    // Block b covers elements b * kBlockSize up to the next block's start, cut short at count.
    const size_t end = std::min(count, (b + 1) * PathPixels::kBlockSize);
    for (size_t i = b * PathPixels::kBlockSize; i < end; ++i) {
      if (checks[i] != FilterCheck::None && Contains(visible, points[i]))
        DrawDot(painter, points[i], ReasonColor(GroupOf(checks[i])));
    }
  }
}

void PaintDots(QPainter& painter, const QRect& visible, const PathPixels& pixels, const QColor& color)
{
  const std::vector<PixelPoint>& points = pixels.Points();
  for (size_t b = 0; b < pixels.Blocks().size(); ++b) {
    if (!Meets(visible, pixels.Blocks()[b]))
      continue;
    const size_t begin = b * PathPixels::kBlockSize;
    const size_t end = std::min(points.size(), begin + PathPixels::kBlockSize);
    for (size_t i = begin; i < end; ++i) {
      // A point on the same pixel as the one before it is drawn only once; a block's first point
      // is always tested.
      if ((i == begin || points[i] != points[i - 1]) && Contains(visible, points[i]))
        DrawDot(painter, points[i], color);
    }
  }
}

void PaintReasonLegend(QPainter& painter, const QRect& visible,
                       const std::vector<FilterCheck>& checks)
{
  // Counts are indexed by each group's numeric value; a group missing from kReasonGroups is
  // counted but never listed.
  int counts[std::size(kReasonGroups) + 1] = {};
  for (const FilterCheck check : checks)
    ++counts[static_cast<size_t>(GroupOf(check))];
  QPoint at = visible.topLeft() + QPoint(kLegendMargin, kLegendMargin);
  for (const ReasonGroup& reason : kReasonGroups) {
    const int count = counts[static_cast<size_t>(reason.Group)];
    // Groups with no checks get no line, and lines stack downward kLegendLine apart.
    if (count == 0)
      continue;
    DrawDot(painter, {at.x() + kDotHalf, at.y() + kLegendLine / 2}, reason.Color);
    painter.setPen(Qt::black);
    // The dot takes x to x + 6, with kDotHalf 3, so the text starts at x + 9 and leaves a 3 px
    // gap.
    painter.drawText(QRect(at.x() + 3 * kDotHalf, at.y(), 200, kLegendLine),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString("%1 %2").arg(FilterGroupName(reason.Group)).arg(count));
    at.ry() += kLegendLine;
  }
}
