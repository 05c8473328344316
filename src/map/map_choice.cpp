/*
 * Turns settings and command-line text into map sources and lays a plot's visible rectangle out on
 * the tile plane. PathMapNames and OpenPathMap both read MapSources, so the names offered are the
 * ones OpenPathMap looks up; OpenPathMap passes the configured cache size to MapLayer::Open and
 * logs why a source could not be opened. SourceFromText tries its readings in a fixed order, and
 * PaintMapStatus places its line just above the attribution.
 */
#include "map_choice.h"

#include "map_source.h"

#include "config/storage_link.h"
#include "support/log.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QUrl>

namespace {

// A source with the usual levels and tile size.
MapSourceSpec SourceOf(const QString& name, MapSourceKind kind, const QString& location)
{
  MapSourceSpec source;
  source.Name = name;
  source.Kind = kind;
  source.Location = location;
  // The levels and tile size are MapSourceSpec's defaults.
  return source;
}

} // namespace

QString DefaultPathMap()
{
  // Only the value 1 switches the default off; an unset or other value gives OpenStreetMap.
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
  // The size in MiB, default 500, widened before multiplying: 500 gives 524288000 bytes.
  const uint64_t cacheBytes = uint64_t(settings.ReadInt("Map/CacheMB", 500)) * 1024 * 1024;
  std::unique_ptr<MapLayer> layer = MapLayer::Open(*source, error, cacheBytes);
  // Failure leaves the reason in error; the caller only gets a null layer.
  if (!layer)
    LogMessage("Map %s: %s", name.toUtf8().constData(), error.toUtf8().constData());
  return layer;
}

bool SourceFromText(const std::vector<MapSourceSpec>& sources, const QString& text,
                    MapSourceSpec& source, QString& error)
{
  const QUrl url(text);
  // The order decides ties: "none" before a source so named, a listed name before a URL, and the
  // file suffix before the folder test, so a folder named "x.mbtiles" is read as an MBTiles file.
  if (text.compare(kNoMap, Qt::CaseInsensitive) == 0) {
    source = SourceOf(kNoMap, MapSourceKind::Xyz, QString());
  } else if (const MapSourceSpec* named = FindSource(sources, text)) {
    source = *named;
  } else if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
             text.contains(QLatin1String("{z}")) && text.contains(QLatin1String("{x}")) &&
             text.contains(QLatin1String("{y}"))) {
    // A URL template's source is named after its host.
    source = SourceOf(url.host(), MapSourceKind::Xyz, text);
  } else if (text.endsWith(QLatin1String(".mbtiles"), Qt::CaseInsensitive)) {
    // "maps/alps.mbtiles" gives the name "alps".
    source = SourceOf(QFileInfo(text).completeBaseName(), MapSourceKind::MBTiles, text);
  } else if (QDir(text).exists()) {
    source = SourceOf(QFileInfo(text).fileName(), MapSourceKind::Folder, text);
  } else {
    error = QStringLiteral("No map source, MBTiles file, tile folder or tile URL is named %1")
                .arg(text);
    return false;
  }
  return true;
}

// The tiles' plane coordinates run between pixels where the path's pixel centres are whole, so
// the north-west corner lies half a pixel into the first visible pixel.
MapView PlotMapView(const PathMapping& mapping, const QRect& visible, double devicePixelRatio)
{
  const PlanePoint northWest = mapping.ProjectedAt(visible.left() - 0.5, visible.top() - 0.5);
  const PlanePoint southEast = mapping.ProjectedAt(visible.right() + 0.5, visible.bottom() + 0.5);
  // A visible rect from (0, 0) to (99, 49) takes its corners at (−0.5, −0.5) and (99.5, 49.5),
  // spanning exactly 100 × 50 pixels; the WebRect is filled West, South, East, North.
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
  // Three pixels of padding left and right.
  QRect box = metrics.boundingRect(text).adjusted(-3, 0, 3, 0);
  // Above the attribution line: the top right corner holds the colouring's legend.
  box.moveBottomRight(plot.bottomRight() - QPoint(0, metrics.height()));
  painter.fillRect(box, QColor(255, 255, 255, 220));
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, text);
}
