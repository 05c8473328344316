#pragma once
// The numbers behind a graph scale, apart from any painting: value/pixel conversions, the tick
// step, the ticks and the label placement. The scale draws what these return; the value graph
// uses the same conversions for its plot.

#include "my_rect.h"

#include <QSize>

#include <vector>

// Pixel of value v on a horizontal axis over r showing lo..hi; r.Left when hi = lo or when the
// result does not fit. Truncates toward zero.
int ValueToX(const MyRect& r, double v, double hi, double lo);
// Pixel of value v on a vertical axis (values grow upward); r.Bottom when hi = lo or when the
// result does not fit.
int ValueToY(const MyRect& r, double v, double hi, double lo);
// Value at pixel x; lo when r has no width.
double XToValue(const MyRect& r, int x, double hi, double lo);
// Value at pixel y; lo when r has no height.
double YToValue(const MyRect& r, int y, double hi, double lo);
// Pixels that one step spans of extent pixels showing range, truncated; 0 when range is 0 or
// the result does not fit.
int PixelsPerStep(int extent, double step, double range);
// The part of range that n pixels of a width span; 0 when width <= 0.
double PixelSpan(int n, int width, double range);

// v rounded to a multiple of step: a value within 0.1 % of a step from a multiple gives that
// multiple, a positive value otherwise rounds up, a negative value of at least one step rounds
// down (away from zero) and -step < v < 0 gives 0.
double RoundAwayToStep(double v, double step);

struct TickStep {
  double step = 0;      // distance between ticks; 0 when there is nothing to tick
  double big = 0;       // distance between big ticks
  bool changed = false; // the step had to grow beyond minValue
};

// minValue and bigValue when one minValue step spans tickMinWidth pixels; otherwise minValue
// doubled until it does, the big step growing alike. Ticks are at least one pixel apart.
TickStep ChooseTickStep(int extent, double minValue, double bigValue, double range,
                        int tickMinWidth);

// The smallest round step of at least minValue whose ticks lie tickMinWidth pixels apart, with
// its big step; changed when it exceeds minValue. Round steps are 1, 2 and 5 x 10^n (big steps
// 5, 10 and 10 x 10^n); a time axis in day numbers steps by 1, 2, 5, 10, 15 and 30 seconds,
// 1, 2, 5, 10, 15 and 30 minutes, 1, 2, 3, 6 and 12 hours, then by 1, 2, 5 x 10^n days (below a
// second by 1, 2, 5 x 10^n seconds).
TickStep ChooseRoundTickStep(int extent, double minValue, double range, int tickMinWidth,
                             bool timeAxis);
// How far apart the labels of round ticks are: the smallest round step that is a multiple of
// base (a tick step) and spans labelSize pixels, so that labels too fall on round values, evenly
// spaced; 0 when none does.
double RoundLabelStep(int extent, double base, double range, int labelSize, bool timeAxis);
// True when v is a whole multiple of step, give or take rounding.
bool IsMultipleOf(double v, double step);

struct ScaleTick {
  double value;
  int pos; // pixel along the axis
  bool big;
  bool operator==(const ScaleTick&) const = default;
};

// The ticks of lo..hi over r (from RoundAwayToStep(lo, step), by step, below hi), leaving out
// those before r along the axis and ending at the first past it. Big ticks fall on the multiples
// of big, also below zero.
std::vector<ScaleTick> ScaleTicks(const MyRect& r, bool vertical, double lo, double hi, double step,
                                  double big);

// Where the strips end, from the outer edge of r: the label strip (labelPart thick) first, then
// the tick strip (tickPart); the graph area lies beyond tickEdge.
struct StripEdges {
  int labelEdge;
  int tickEdge;
  bool room;        // r reaches past the label strip
  bool beyondTicks; // r reaches past the tick strip
};
StripEdges ScaleStripEdges(const MyRect& r, bool vertical, int labelPart, int tickPart);

// The box of a label of the given text size at tick position p: beside the tick on a vertical
// scale (from r.Left + space to labelEdge), centred under it on a horizontal one (margin added
// to its height).
MyRect LabelBox(const MyRect& r, bool vertical, int p, QSize text, int labelEdge, int space,
                int margin);

// Decides, tick by tick from the low-value end, which labels are drawn: one must keep space
// pixels from the previous label, and may stick out of r only at the low-value end unless
// firstFull, and at the high-value end unless lastFull.
class HLabelPlacer {
public:
  HLabelPlacer(const MyRect& r, bool vertical, int space, bool firstFull, bool lastFull);
  bool Fits(const MyRect& box) const;
  void Placed(const MyRect& box);

private:
  MyRect m_r;
  bool m_vertical;
  int m_space;
  bool m_firstFull;
  bool m_lastFull;
  int m_last;
};
