// The path view's repaint over a million fixes, drawn as the window draws its red list into a
// 600 x 400 view: at 100 % the whole winding path is in view; at higher zooms the view shows
// the middle of the path and most of it lies outside. "segments" counts the lines drawn.

#include "gps/gps_data_array.h"
#include "gps/path_points.h"
#include "views/path/path_painter.h"
#include "views/path/path_pixels.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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
    record.RMC.Lat = 54;
    record.RMC.Lon = 3;
    for (int i = 0; i < kPoints; ++i) {
      const double t = i * 1e-4;
      record.RMC.Easting =
          500000 + static_cast<int32_t>(10000 * std::sin(t) + 300 * std::sin(7 * t));
      record.RMC.Northing = 6000000 + static_cast<int32_t>(10000 * std::cos(1.3 * t));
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

} // namespace
