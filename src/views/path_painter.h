#pragma once
// Drawing one point list of a path window: the polyline in its colour and the marks at the
// points it reaches, for the part of the paint box that can be seen.

#include "path_pixels.h"

#include <QColor>
#include <QRect>

class QPainter;

// Which points carry a mark besides the list's hover record.
struct PathMarks {
  int CurrentIndex = -1; // the track's current record: a black cross and a green dot
  bool Crosses = false;  // every other point reached: a small black cross ("dX")
};

// Draws the segments that have an end inside `visible` (paint-box pixels, right and bottom
// exclusive), passing over a point equal to the one before, and marks the end point of every
// segment drawn. An element without a record stops the drawing with the log line
// "Indexes mitsmatch! (%d)". Returns the number of segments drawn.
int PaintPointList(QPainter& painter, const QRect& visible, const GPSPointsArray& list,
                   const PathPixels& pixels, int trackCount, const QColor& color,
                   const PathMarks& marks);
