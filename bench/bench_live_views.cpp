// One epoch arriving from a live source at 10 Hz after an hour of them (36,000 records), with
// the table, graph, path and satellites windows open: the append, its announcement and the
// repaints it causes, until the event queue is empty. At 10 Hz, 10 ms per epoch is 10 % of a
// core, and the time is also what stands between the epoch's arrival and the views showing it.
// widening:0 repeats a receiver standing still, whose points stay inside the path's bounds;
// widening:1 moves each point past them, so that the path maps every point again. zoom is the
// path's: at 100 % it shows the whole track; at 400 % Follow scrolls after the newest point,
// which for a receiver standing still wanders about a place larger than the view. The map is
// off: nothing leaves this machine.

#include "config/storage_link.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "views/data_graph_form.h"
#include "views/list_form.h"
#include "views/path_form.h"
#include "views/satellites_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kHourAt10Hz = 36000;
constexpr int64_t kEpochMs = 100;

const GPSDataArray& ReceiverLog()
{
  static const GPSDataArray log = [] {
    static const HStorageLink noSettings;
    GPSDataArray loaded;
    NmeaLoadPolicy policy(noSettings);
    const std::string path = std::string(TRACKEL_NMEA_LOG_DIR) + "/ublox-neo-m9n-nmea.log";
    LoadNMEAFile(policy, loaded, path.c_str());
    return loaded;
  }();
  return log;
}

// The log's epochs over and over, 100 ms apart; widening moves each a metre east of the last.
class LiveTrack {
public:
  explicit LiveTrack(bool widening) : m_widening(widening)
  {
    while (m_track.Count() < kHourAt10Hz)
      AppendEpoch();
  }
  GPSDataArray& Track() { return m_track; }
  void AppendEpoch()
  {
    const GPSDataArray& log = ReceiverLog();
    const int n = m_track.Count();
    const int source = n % log.Count();
    DataGPS record = *log.Record(source);
    record.Time = log.Record(0)->Time + n * kEpochMs;
    if (m_widening) {
      record.GGA.Easting += n;
      record.RMC.Easting += n;
    }
    m_track.Append(record, log.Satellites(source));
  }

private:
  bool m_widening;
  GPSDataArray m_track;
};

void AppendEpochWithFourWindows(benchmark::State& state)
{
  setenv("TRACKEL_MAP_OFFLINE", "1", 1);
  GeoEngineInitialize();
  LiveTrack live(state.range(0) != 0);
  GPSDataArray& track = live.Track();
  const HStorageLink settings;
  const FilterSettings filter;
  TListForm table(track, settings);
  TDataGraphForm graph(track, settings, filter);
  TPathForm path(track, settings, filter);
  TSatellitesForm satellites(track, settings);
  for (QWidget* window : std::initializer_list<QWidget*>{&table, &graph, &path, &satellites})
    window->show();
  path.SetZoom(static_cast<int>(state.range(1)));
  QApplication::processEvents();
  for (auto _ : state) {
    const int first = track.Count();
    live.AppendEpoch();
    track.NotifyAppended(first);
    QApplication::processEvents();
  }
  state.counters["records"] = track.Count();
}
BENCHMARK(AppendEpochWithFourWindows)
    ->ArgNames({"widening", "zoom"})
    ->ArgsProduct({{0, 1}, {100, 400}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

} // namespace
