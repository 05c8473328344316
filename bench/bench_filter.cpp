// The filter over a track of a million records: the good/bad pass the graph colours with,
// against the pass that also keeps each record's reason (the summary's counts and the Filter
// field). Both run the same checks, so the reasons should cost next to nothing on top.

#include "gps/filter.h"
#include "gps/filter_summary.h"
#include "gps/gps_data_array.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 1000000;

// One fix a second with GGA, GSA, RMC and VTG; every 7th has a high HDOP, every 11th lost its
// fix, every 13th has its RMC 20 m off the GGA, so several checks fail along the track.
const GPSDataArray& MixedTrack()
{
  static const std::unique_ptr<GPSDataArray> track = [] {
    auto built = std::make_unique<GPSDataArray>();
    DataGPS record;
    record.Flags = GPS_GGA | GPS_GSA | GPS_RMC | GPS_VTG;
    record.GSA.FixMode = 3;
    record.GSA.PRN = {1, 2, 3, 4, 5};
    record.RMC.Status = 'A';
    for (int i = 0; i < kRecords; ++i) {
      record.Time = (1700000000LL + i) * 1000;
      record.GGA.Quality = i % 11 == 0 ? 0 : 1;
      record.GGA.SatsInUse = 8;
      record.GGA.HDOP = i % 7 == 0 ? 5.5 : 0.9;
      record.GSA.PDOP = record.GSA.HDOP = record.GSA.VDOP = 1.2;
      record.GGA.Lat = record.RMC.Lat = 48 + i * 1e-6;
      record.GGA.Lon = record.RMC.Lon = 11;
      record.GGA.Northing = 6000000 + i;
      record.GGA.Easting = record.RMC.Easting = 1200000;
      record.RMC.Northing = record.GGA.Northing + (i % 13 == 0 ? 20 : 0);
      record.VTG.SpeedKmh = 3.6 * (i % 5);
      built->Append(record);
    }
    return built;
  }();
  return *track;
}

FilterSettings AllChecksOn()
{
  FilterSettings settings;
  settings.CheckSpeedInc = true;
  settings.CheckPrevDiff = true;
  return settings;
}

void GoodBadPass(benchmark::State& state)
{
  const GPSDataArray& track = MixedTrack();
  const FilterSettings settings = AllChecksOn();
  for (auto _ : state) {
    int good = 0;
    for (int i = 0; i < track.Count(); ++i)
      good += IsGoodRecord(*track.Record(i), settings, track.Record(i - 1));
    benchmark::DoNotOptimize(good);
  }
  state.SetItemsProcessed(state.iterations() * track.Count());
}

void ReasonPass(benchmark::State& state)
{
  const GPSDataArray& track = MixedTrack();
  const FilterSettings settings = AllChecksOn();
  for (auto _ : state)
    benchmark::DoNotOptimize(CountFilterGroups(track, settings));
  state.SetItemsProcessed(state.iterations() * track.Count());
}

BENCHMARK(GoodBadPass)->Unit(benchmark::kMillisecond);
BENCHMARK(ReasonPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
