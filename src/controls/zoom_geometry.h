#pragma once
// The geometry of a zoom bar, apart from the widget: where the thumb lies and what lies under a
// point. Along a vertical bar values grow upward, so its high-value end is at the top.

#include <QPoint>
#include <QSize>

struct ThumbPos {
  int start = 0; // pixel of the thumb's left (top) end
  int end = 0;   // pixel of its right (bottom) end
  bool operator==(const ThumbPos&) const = default;
};

// The thumb for the window start..finish of min..max along a bar length pixels long, the arrow
// buttons taking 12 pixels at each end. A thumb narrower than 30 pixels is widened to 30 from the
// end that moved less since previous; when both moved alike it stays at previous. An empty range
// gives the whole track.
ThumbPos ZoomThumbLayout(int length, bool vertical, double min, double max, double start,
                         double finish, ThumbPos previous);

enum class ZoomZone {
  None,
  LowButton,
  LowTrack,
  LowGrip,
  ThumbMiddle,
  HighGrip,
  HighTrack,
  HighButton
};

// The part of a bar of the given size under point.
ZoomZone ZoomHitZone(QSize size, bool vertical, ThumbPos thumb, QPoint point);
