// The accuracy figures and the reference matching at 10^6 records: the statistics of a
// million-record track (filter, east/north/up conversion, CEPs by selection) must take at most
// 0.3 s, and matching a million records against a million-epoch reference at most 0.5 s.

#include "gps/accuracy_report.h"
#include "gps/gps_data_array.h"
#include "gps/reference_match.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int kRecords = 1000000;
constexpr int64_t kStartMs = 1700000000000;

// A receiver at rest, one good GGA and RMC fix a second, scattered by a few metres
// (deterministic noise), its heights spread as well; the reference steps on the same seconds.
std::unique_ptr<GPSDataArray> StillTrack(uint32_t seed, uint8_t quality)
{
  auto track = std::make_unique<GPSDataArray>();
  DataGPS record;
  record.Flags = GPS_GGA | GPS_RMC;
  record.RMC.Status = 'A';
  record.GGA.Quality = quality;
  record.GGA.SatsInUse = 9;
  record.GGA.HDOP = 0.9;
  record.GGA.GeoidSeparation = 47;
  record.GGA.Northing = record.RMC.Northing = 6800000;
  record.GGA.Easting = record.RMC.Easting = 545000;
  uint32_t noise = seed;
  const auto next = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(noise >> 8) / (1u << 24) - 0.5;
  };
  for (int i = 0; i < kRecords; ++i) {
    record.Time = kStartMs + int64_t{i} * 1000;
    record.GGA.Lat = record.RMC.Lat = 52.3667 + next() * 5e-5;
    record.GGA.Lon = record.RMC.Lon = 4.9 + next() * 8e-5;
    record.GGA.Altitude = 10 + next() * 4;
    track->Append(record);
  }
  return track;
}

GPSDataArray& Track()
{
  static const std::unique_ptr<GPSDataArray> track = StillTrack(1, 1);
  return *track;
}

const GPSDataArray& Reference()
{
  static const std::unique_ptr<GPSDataArray> reference = StillTrack(2, 4);
  return *reference;
}

void StatisticsOfTrack(benchmark::State& state)
{
  const GPSDataArray& track = Track();
  const FilterSettings filter;
  AccuracyOptions options;
  options.Reference = ReferenceKind::Point;
  options.Point = {52.3667, 4.9, 57};
  options.PointHasHeight = true;
  for (auto _ : state)
    benchmark::DoNotOptimize(ComputeAccuracy(track, filter, options));
  state.SetItemsProcessed(state.iterations() * track.Count());
}

void MatchTracks(benchmark::State& state)
{
  const GPSDataArray& track = Track();
  const GPSDataArray& reference = Reference();
  for (auto _ : state)
    benchmark::DoNotOptimize(MatchReference(track, reference, {}));
  state.SetItemsProcessed(state.iterations() * track.Count());
}

// The statistics of the differences once matched, as `stats --reference` computes them.
void StatisticsAgainstReference(benchmark::State& state)
{
  GPSDataArray& track = Track();
  track.SetReference(MatchReference(track, Reference(), {}));
  AccuracyOptions options;
  options.Reference = ReferenceKind::Log;
  for (auto _ : state)
    benchmark::DoNotOptimize(ComputeAccuracy(track, FilterSettings{}, options));
  state.SetItemsProcessed(state.iterations() * track.Count());
  track.ClearReference();
}

BENCHMARK(StatisticsOfTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsAgainstReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
