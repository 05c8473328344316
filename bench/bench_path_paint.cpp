// The path view's repaint over a million fixes, drawn as the window draws its red list into a
// 600 x 400 view: at 100 % the whole winding path is in view; at higher zooms the view shows
// the middle of the path and most of it lies outside. "segments" counts the lines drawn.
// RepaintOverMap draws the path of every 50th fix (20,000, some five hours at 1 Hz) over a
// map whose tiles are cached in memory, beside RepaintWithoutMap of the same view, so that the
// two figures compare.

#include "gps/gps_data_array.h"
#include "gps/path_points.h"
#include "views/path/path_painter.h"
#include "views/path/path_pixels.h"

#include "gps/web_mercator.h"
#include "map/map_layer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kPoints = 1000000;
constexpr int kBaseSize = 300;
constexpr int kViewWidth = 600;
constexpr int kViewHeight = 400;

// A path that winds over about 20 km, one fix a second.
GPSDataArray& WindingTrack()
{
  static const std::unique_ptr<GPSDataArray> track = [] {
    auto built = std::make_unique<GPSDataArray>();
    DataGPS record;
    record.Flags = GPS_RMC;
    record.RMC.Status = 'A';
    for (int i = 0; i < kPoints; ++i) {
      const double t = i * 1e-4;
      record.RMC.Easting =
          500000 + static_cast<int32_t>(10000 * std::sin(t) + 300 * std::sin(7 * t));
      record.RMC.Northing = 6000000 + static_cast<int32_t>(10000 * std::cos(1.3 * t));
      // The same place in degrees, which a map's projection starts from.
      const GeoPoint place = WebToGeo(
          {double(record.RMC.Easting), MercatorToWebNorthing(record.RMC.Northing)});
      record.RMC.Lat = place.Lat;
      record.RMC.Lon = place.Lon;
      built->Append(record);
    }
    return built;
  }();
  return *track;
}

void RepaintAtZoom(benchmark::State& state)
{
  GPSDataArray& track = WindingTrack();
  PathPoints path;
  path.Recalculate(track, FilterSettings{}, 10, PathType::RMC);
  const int side = static_cast<int>(PaintBoxSide(kBaseSize, static_cast<int>(state.range(0))));
  const BoundsRect plot{0, 0, side, side};
  PathPixels pixels;
  pixels.Build(path.AllPoints, track, PathType::RMC, PathMapping(path.ViewBounds, plot));
  const QRect visible(side / 2 - kViewWidth / 2, side / 2 - kViewHeight / 2, kViewWidth,
                      kViewHeight);
  const QRect plotRect(QPoint(plot.Left, plot.Top), QPoint(plot.Right - 1, plot.Bottom - 1));
  QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
  int segments = 0;
  for (auto _ : state) {
    QPainter painter(&view);
    painter.translate(-visible.topLeft());
    painter.fillRect(visible, QColor(128, 128, 128));
    painter.fillRect(plotRect.intersected(visible), Qt::white);
    segments = PaintPointList(painter, visible, path.AllPoints, pixels, track.Count(),
                              QColor(255, 0, 0), PathMarks{});
  }
  state.counters["points"] = static_cast<double>(path.AllPoints.Indexes.size());
  state.counters["segments"] = segments;
}

BENCHMARK(RepaintAtZoom)
    ->ArgName("zoom")
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(6400)
    ->Arg(25600)
    ->Arg(409600)
    ->Unit(benchmark::kMillisecond);

// A view of 1170 x 520 pixels over the track's middle, where the map's tiles are drawn at
// about 130 pixels: some 50 tiles (the level's tiles just over half size).
constexpr int kMapViewWidth = 1170;
constexpr int kMapViewHeight = 520;
constexpr int kMapZoom = 12;

// A folder of every tile the view draws, in one colour each.
std::unique_ptr<MapLayer> TileFolderLayer(const QString& root, const WebRect& view)
{
  for (TileKey tile : TilesForView(view, kMapZoom, 256)) {
    QDir().mkpath(QStringLiteral("%1/%2/%3").arg(root).arg(tile.Z).arg(tile.X));
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(tile.X % 256, tile.Y % 256, 200));
    image.save(QStringLiteral("%1/%2/%3/%4.png").arg(root).arg(tile.Z).arg(tile.X).arg(tile.Y));
  }
  QString error;
  return MapLayer::Open({"Bench", MapSourceKind::Folder, root, {}, 0, 19, 256, {}}, error);
}

GPSDataArray& SparseWindingTrack()
{
  static const std::unique_ptr<GPSDataArray> track = [] {
    auto built = std::make_unique<GPSDataArray>();
    const GPSDataArray& dense = WindingTrack();
    for (int i = 0; i < dense.Count(); i += 50)
      built->Append(*dense.Record(i));
    return built;
  }();
  return *track;
}

void RepaintMapView(benchmark::State& state, bool withMap)
{
  GPSDataArray& track = SparseWindingTrack();
  PathPoints path;
  path.Recalculate(track, FilterSettings{}, 10, PathType::RMC);
  // The plot's scale puts a level-12 tile at 130 pixels: metres per pixel just under 2x its.
  const double metresPerPixel = TileResolution(kMapZoom, 256) * 256 / 130;
  const double webHeight = MercatorToWebNorthing(path.ViewBounds.Bottom) -
                           MercatorToWebNorthing(path.ViewBounds.Top);
  const int side =
      static_cast<int>(std::max(path.ViewBounds.Width(), webHeight) / metresPerPixel) + 1;
  const BoundsRect plot{0, 0, side, side};
  const PathMapping mapping(path.ViewBounds, plot, PathProjection::WebMercator);
  PathPixels pixels;
  pixels.Build(path.AllPoints, track, PathType::RMC, mapping);
  const QRect visible(side / 2 - kMapViewWidth / 2, side / 2 - kMapViewHeight / 2,
                      kMapViewWidth, kMapViewHeight);
  const PlanePoint northWest = mapping.ProjectedAt(visible.left() - 0.5, visible.top() - 0.5);
  const PlanePoint southEast = mapping.ProjectedAt(visible.right() + 0.5, visible.bottom() + 0.5);
  const MapView view{{northWest.Easting, southEast.Northing, southEast.Easting, northWest.Northing},
                     mapping.Scale(), QPointF(visible.topLeft()), 1};
  QTemporaryDir folder;
  std::unique_ptr<MapLayer> map = TileFolderLayer(folder.path(), view.Visible);
  map->WaitForView(view, 10000); // decoded into the memory cache before the repaints
  QImage image(kMapViewWidth, kMapViewHeight, QImage::Format_RGB32);
  int segments = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    painter.translate(-visible.topLeft());
    painter.fillRect(visible, Qt::white);
    if (withMap)
      map->Paint(painter, view);
    segments = PaintPointList(painter, visible, path.AllPoints, pixels, track.Count(),
                              QColor(255, 0, 0), PathMarks{});
  }
  // The ring of tiles about the view is asked for but not seen.
  const std::vector<TileKey> asked = TilesForView(view.Visible, kMapZoom, 256);
  const double span = TileResolution(kMapZoom, 256) * 256;
  const auto seen = std::count_if(asked.begin(), asked.end(), [&](TileKey tile) {
    const PlanePoint corner = TileCorner(tile, 256);
    return corner.Easting < view.Visible.East && corner.Easting + span > view.Visible.West &&
           corner.Northing > view.Visible.South && corner.Northing - span < view.Visible.North;
  });
  state.counters["tiles"] = static_cast<double>(seen);
  state.counters["segments"] = segments;
}

void RepaintOverMap(benchmark::State& state) { RepaintMapView(state, true); }
void RepaintWithoutMap(benchmark::State& state) { RepaintMapView(state, false); }
BENCHMARK(RepaintOverMap)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintWithoutMap)->Unit(benchmark::kMillisecond);

} // namespace
