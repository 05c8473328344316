/*
 * Paints a whole path scene into a new RGB32 image of the given size, with no view, hover or
 * current record involved. One mapping from the scene's view bounds to its plot turns both the all
 * and the good list into pixels, and the colouring is built for whichever list is drawn. Painting
 * then stacks grey ground, white plot, the caller's Under layer, the lists, the end rings, the
 * scale bar, the colouring's legend and the caller's Over layer, each over the one before. An
 * image that could not be allocated is returned as it is, with nothing painted.
 */
#include "path_picture.h"

#include "path_colouring.h"
#include "path_painter.h"
#include "path_pixels.h"

#include "gps/gps_data_array.h"

#include <QPainter>

namespace {

// Turns right and bottom exclusive bounds into Qt's inclusive corners: Left 10 and Right 20 give x
// 10 to 19, a width of 10.
QRect ToQRect(const BoundsRect& rect)
{
  return QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
}

} // namespace

QImage PaintPathPicture(QSize size, const QFont& font, const PathScene& scene,
                        const PathPictureLayers& layers)
{
  QImage picture(size, QImage::Format_RGB32);
  // No painter is opened on a null image; the caller gets the null image back.
  if (picture.isNull())
    return picture;
  const PathMapping mapping(scene.Points.ViewBounds, scene.Plot, scene.Projection);
  PathPixels all;
  PathPixels good;
  all.Build(scene.Points.AllPoints, scene.Track, scene.Type, mapping);
  good.Build(scene.Points.GoodPoints, scene.Track, scene.Type, mapping);
  PathColouring colouring;
  // The shades are counted over the all list when it is drawn, otherwise over the good list, as
  // the path window does.
  colouring.Build(scene.Track, scene.Points, scene.Colour,
                  scene.DrawAll ? scene.Points.AllPoints : scene.Points.GoodPoints);

  QPainter painter(&picture);
  painter.setFont(font);
  const QRect area = picture.rect();
  const QRect plot = ToQRect(scene.Plot);
  painter.fillRect(area, kPaintBoxColor);
  painter.fillRect(plot, Qt::white);
  if (layers.Under)
    layers.Under(painter, plot);
  const int count = scene.Track.Count();
  // The whole picture is the visible area and the part is left at its default, so every segment
  // from element 0 is drawn, without hover or cross marks.
  if (scene.DrawAll)
    PaintPointList(painter, area, scene.Points.AllPoints, all, count, kAllListColor, {},
                   colouring.AllShading());
  if (scene.DrawGood)
    PaintPointList(painter, area, scene.Points.GoodPoints, good, count, kGoodListColor, {},
                   colouring.GoodShading());
  // A list whose Draw flag is off gives no end ring.
  const ShownList lists[] = {{scene.DrawAll, scene.Points.AllPoints, all},
                             {scene.DrawGood, scene.Points.GoodPoints, good}};
  PaintTrackEnds(painter, lists, count);
  PaintScaleBar(painter, plot, scene.Bar);
  colouring.PaintLegend(painter, plot);
  if (layers.Over)
    layers.Over(painter, plot);
  return picture;
}
