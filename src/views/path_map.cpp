/*
 * Answers the path window's map choice: the name a first window takes, the names offered and the
 * layer a name opens. It also works out which part of the map's plane the visible plot covers, and
 * draws a status line over the plot.
 */
#include "path_map.h"

#include "config/storage_link.h"
#include "map/map_source.h"
#include "support/log.h"

#include <QFontMetrics>
#include <QPainter>

QString DefaultPathMap()
{
  // qEnvironmentVariableIntValue gives 0 for an unset or non-numeric variable, so only the exact
  // value 1 turns the map off.
  return qEnvironmentVariableIntValue("TRACKEL_MAP_OFFLINE") == 1 ? kNoMap
                                                                  : OpenStreetMapSource().Name;
}

QStringList PathMapNames(const HStorageLink& settings)
{
  QStringList names{kNoMap};
  for (const MapSourceSpec& source : MapSources(settings))
    names.append(source.Name);
  return names;
}

std::unique_ptr<MapLayer> OpenPathMap(const HStorageLink& settings, const QString& name)
{
  const std::vector<MapSourceSpec> sources = MapSources(settings);
  const MapSourceSpec* source = FindSource(sources, name);
  if (source == nullptr)
    return nullptr;
  QString error;
  // The setting is in megabytes, 500 by default, so 500 * 1024 * 1024 = 524288000 bytes; widening
  // to 64 bits before multiplying keeps a large setting from overflowing int.
  const uint64_t cacheBytes = uint64_t(settings.ReadInt("Map/CacheMB", 500)) * 1024 * 1024;
  std::unique_ptr<MapLayer> layer = MapLayer::Open(*source, error, cacheBytes);
  if (!layer)
    LogMessage("Map %s: %s", name.toUtf8().constData(), error.toUtf8().constData());
  return layer;
}

// The tiles' plane coordinates run between pixels where the path's pixel centres are whole, so
// the north-west corner lies half a pixel into the first visible pixel.
MapView PlotMapView(const PathMapping& mapping, const QRect& visible, double devicePixelRatio)
{
  // QRect's right() and bottom() are the last pixel inside, so a visible width of 100 starting at
  // 0 spans the plane from -0.5 to 99.5, exactly 100 pixels.
  const PlanePoint northWest = mapping.ProjectedAt(visible.left() - 0.5, visible.top() - 0.5);
  const PlanePoint southEast = mapping.ProjectedAt(visible.right() + 0.5, visible.bottom() + 0.5);
  return {{northWest.Easting, southEast.Northing, southEast.Easting, northWest.Northing},
          mapping.Scale(),
          QPointF(visible.left(), visible.top()),
          devicePixelRatio};
}

void PaintMapStatus(QPainter& painter, const QRect& plot, const QString& text)
{
  if (text.isEmpty())
    return;
  const QFontMetrics metrics(painter.font());
  QRect box = metrics.boundingRect(text).adjusted(-3, 0, 3, 0);
  box.moveTopRight(plot.topRight());
  painter.fillRect(box, QColor(255, 255, 255, 220));
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, text);
}
