#pragma once
// The path as its window draws it at its fitted zoom, as a picture of its own size: the grey
// about the plot, the point lists in their colouring, the rings at the track's ends, the
// colouring's legend and the scale bar. No hover, current record or marks: nothing points.

#include "gps/path_scene.h"

#include <QImage>

class QFont;

// A null image when memory runs out for it.
QImage PaintPathPicture(QSize size, const QFont& font, const PathScene& scene);
