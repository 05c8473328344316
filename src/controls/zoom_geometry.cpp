#include "zoom_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kButton = 12;   // arrow button and its gap, in pixels
constexpr int kMinThumb = 30; // narrowest thumb

// Rounds to the nearest integer, halves to even, kept within a range that cannot overflow.
int Nearest(double x)
{
  if (!std::isfinite(x))
    return 0;
  return int(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

struct Span {
  int from; // inclusive
  int to;   // exclusive
  ZoomZone zone;
};

} // namespace

ThumbPos ZoomThumbLayout(int length, bool vertical, double min, double max, double start,
                         double finish, ThumbPos previous)
{
  double k = (length - 2 * kButton) / (max - min);
  if (!std::isfinite(k))
    k = 0;
  // Horizontal: low values on the left. Vertical: high values at the top.
  const double before = vertical ? max - finish : start - min;
  const double after = vertical ? start - min : max - finish;
  ThumbPos thumb{Nearest(before * k) + kButton, length - Nearest(after * k) - kButton};
  if (thumb.end - thumb.start < kMinThumb) {
    const int d = std::abs(thumb.start - previous.start);
    const int e = std::abs(thumb.end - previous.end);
    if (d < e)
      thumb.end = thumb.start + kMinThumb;
    else if (e < d)
      thumb.start = thumb.end - kMinThumb;
    else
      thumb = previous;
  }
  return thumb;
}

ZoomZone ZoomHitZone(QSize size, bool vertical, ThumbPos thumb, QPoint point)
{
  const int across = vertical ? point.x() : point.y();
  const int acrossSize = vertical ? size.width() : size.height();
  if (across < 3 || across >= acrossSize - 3)
    return ZoomZone::None;
  const int p = vertical ? point.y() : point.x();
  const int length = vertical ? size.height() : size.width();
  const int s = thumb.start;
  const int e = thumb.end;
  // From the left (top) end; on a vertical bar that is the high-value end.
  const std::array<Span, 7> spans = {{
      {1, 11, vertical ? ZoomZone::HighButton : ZoomZone::LowButton},
      {12, s - 1, vertical ? ZoomZone::HighTrack : ZoomZone::LowTrack},
      {s + 1, s + 11, vertical ? ZoomZone::HighGrip : ZoomZone::LowGrip},
      {s + 12, e - 12, ZoomZone::ThumbMiddle},
      {e - 11, e - 1, vertical ? ZoomZone::LowGrip : ZoomZone::HighGrip},
      {e + 1, length - 12, vertical ? ZoomZone::LowTrack : ZoomZone::HighTrack},
      {length - 11, length - 1, vertical ? ZoomZone::LowButton : ZoomZone::HighButton},
  }};
  for (const Span& span : spans) {
    if (p >= span.from && p < span.to)
      return span.zone;
  }
  return ZoomZone::None;
}
