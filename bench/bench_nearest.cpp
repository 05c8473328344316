// The path view's nearest-point search, run at every mouse move: the time of one search over
// a list of up to a million points of a winding path.

#include "gps/gps_data_array.h"
#include "gps/path_points.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

namespace {

constexpr int kMaxPoints = 1000000;

// A path that winds over about 20 km, one point a second.
const GPSDataArray& WindingTrack()
{
  static const std::unique_ptr<GPSDataArray> track = [] {
    auto built = std::make_unique<GPSDataArray>();
    DataGPS record;
    record.Flags = GPS_GGA | GPS_RMC;
    for (int i = 0; i < kMaxPoints; ++i) {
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

void NearestOfWindingPath(benchmark::State& state)
{
  const GPSDataArray& track = WindingTrack();
  GPSPointsArray points;
  for (int i = 0; i < state.range(0); ++i)
    points.Indexes.push_back(i);
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> easting(490000, 510000);
  std::uniform_int_distribution<int32_t> northing(5990000, 6010000);
  for (auto _ : state) {
    const PlanePoint mouse{static_cast<double>(easting(random)), static_cast<double>(northing(random))};
    benchmark::DoNotOptimize(NearestRecord(points, track, PathType::RMC, mouse));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(NearestOfWindingPath)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(kMaxPoints)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
