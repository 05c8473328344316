#pragma once
// Drawing one point list of a path window: the polyline in its colour and the marks at the
// points it reaches, for the part of the paint box that can be seen.

#include "path_pixels.h"

#include "gps/path_scale.h"

#include <QColor>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;

// The filter's colouring: all usable points in red, the filtered ones in navy; grey about the
// plot.
inline const QColor kAllListColor(255, 0, 0);
inline const QColor kGoodListColor(0, 0, 128);
inline const QColor kPaintBoxColor(128, 128, 128);

// Which points carry a mark besides the list's hover record.
struct PathMarks {
  bool Crosses = false; // every point reached: a small black cross ("dX")
};

// A colour per element of a point list: its shade's colour in the palette. A segment takes the
// colour of the element it ends at. Without shades the list has one colour.
struct ListShading {
  std::span<const uint8_t> Shades; // parallel to the list's elements
  std::span<const QColor> Palette;
};

// What part of a point list a drawing takes: the segments into elements First on, and of them
// only those whose box meets Repainted when that is given. A list drawn in parts, each part
// from where the last one ended, draws what a whole drawing draws: a part draws the segment
// before it again, uncounted, since a line's end pixel is left out where no line goes on from
// it. A small repaint need not walk a long track.
struct ListPart {
  size_t First = 0;
  QRect Repainted;
};

// Draws the segments that have an end inside `visible` (paint-box pixels, right and bottom
// exclusive), passing over a point equal to the one before, and marks the end point of every
// segment drawn (the hover record with a lime dot, the others with dX's crosses). An element
// without a record stops the drawing with the log line "Indexes mitsmatch! (%d)". The segments
// are in `color`, or in their shades' colours where the shading has a shade per element.
// Returns the number of segments drawn.
int PaintPointList(QPainter& painter, const QRect& visible, const GPSPointsArray& list,
                   const PathPixels& pixels, int trackCount, const QColor& color,
                   const PathMarks& marks, ListShading shading = {}, const ListPart& part = {});

// The track's current record: a black cross and a green dot over everything drawn.
void PaintCurrentMark(QPainter& painter, PixelPoint at);

// Where the track starts and ends: a green ring about its first point and a wider red one about
// its last, so that both show where the two meet.
void PaintEndRings(QPainter& painter, PixelPoint start, PixelPoint end);
// A point list as drawn: whether it is shown, and the pixels of its elements.
struct ShownList {
  bool Shown;
  const GPSPointsArray& List;
  const PathPixels& Pixels;
};
// The track's ends as drawn: of the lists shown, the earliest first record and the latest last.
// A list whose records are gone (a track cleared but not yet announced) draws nothing.
void PaintTrackEnds(QPainter& painter, std::span<const ShownList> lists, int trackCount);
inline const QColor kStartRingColor(0, 160, 0);
inline const QColor kEndRingColor(220, 0, 0);
constexpr int kStartRingRadius = 6;
constexpr int kEndRingRadius = 9;

// The bar in the plot's bottom left corner: a black bar of its length with a tick at each end
// and its text above it, on a white ground that keeps it readable over the track.
void PaintScaleBar(QPainter& painter, const QRect& plot, const ScaleBar& bar);

// The colour of a bad point's group of filter checks.
QColor ReasonColor(FilterGroup group);
// A dot in its group's colour at every visible point that the filter refuses; checks is
// parallel to the pixels' list.
void PaintReasons(QPainter& painter, const QRect& visible, const PathPixels& pixels,
                  const std::vector<FilterCheck>& checks);
// A dot in the colour at every visible point, once per run of equal pixels: a list that stands
// still, with no segment to draw, shows too.
void PaintDots(QPainter& painter, const QRect& visible, const PathPixels& pixels, const QColor& color);
// In the visible part's top left corner, a line per group present: its colour, name and count.
void PaintReasonLegend(QPainter& painter, const QRect& visible,
                       const std::vector<FilterCheck>& checks);
