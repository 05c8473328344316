#pragma once
// The path as its window draws it at its fitted zoom, as a picture of its own size: the grey
// about the plot, the point lists in their colouring, the rings at the track's ends, the
// colouring's legend and the scale bar. No hover, current record or marks: nothing points.

#include "gps/path_scene.h"

#include <QImage>

#include <functional>

class QFont;
class QPainter;
class QRect;

// What a caller draws under the path (a map) and over it (the map's attribution), in the plot.
struct PathPictureLayers {
  std::function<void(QPainter&, const QRect& plot)> Under;
  std::function<void(QPainter&, const QRect& plot)> Over;
};

// A null image when memory runs out for it.
QImage PaintPathPicture(QSize size, const QFont& font, const PathScene& scene,
                        const PathPictureLayers& layers = {});
