// The value graph's costs: one repaint of a 600 x 400 graph showing all of 10^4, 10^5 or 10^6
// values (values closer than 3 pixels merge, so the strokes drawn follow the pixels, not the
// values), and filling a graph window from a 10^6-record track against loading that track from
// its log. After the runs the program prints the two ratios and whether they keep their limits:
// repaint(10^6) / repaint(10^4) <= 3 and fill / load <= 0.5.

#include "config/storage_link.h"
#include "controls/day_time.h"
#include "controls/value_graph.h"
#include "gps/field_catalogue.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "views/data_graph_form.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kTrackRecords = 1000000;
constexpr int kAltitudeField = 6;
constexpr time_t kTrackStart = 1262347200; // 2010-01-01 12:00:00 UTC

// A value every second, wandering and with a spike now and then, in states 0 to 2.
void FillSeries(HValueGraph& graph, int count)
{
  const double start = 40000;
  for (int i = 0; i < count; ++i) {
    const double value =
        50 + 30 * std::sin(i * 1e-3) + ((i * 7919) % 101 == 0 ? 40 : (i % 13) * 0.5);
    graph.AddValue(i % 17 == 0 ? 0 : (i % 5 == 0 ? 1 : 2), i, start + i * kDaySecond, value);
  }
  graph.HBar()->SetRange(start, start + count * kDaySecond, start, start + count * kDaySecond);
  graph.VBar()->SetRange(0, 130, 0, 130);
  graph.VScale().SetSteps(1, 10);
}

void Repaint(benchmark::State& state)
{
  HValueGraph graph;
  graph.resize(kWidth, kHeight);
  graph.SetShowValueTick(true);
  graph.SetPointType(gptCircle);
  FillSeries(graph, static_cast<int>(state.range(0)));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    HCanvas canvas(painter);
    graph.DrawTo(canvas, {0, 0, kWidth, kHeight}, false);
  }
  state.counters["values"] = graph.ValueCount();
}
BENCHMARK(Repaint)->ArgName("values")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(
    benchmark::kMillisecond);

std::string Sentence(const char* body)
{
  unsigned sum = 0;
  for (const char* c = body; *c != '\0'; ++c)
    sum ^= static_cast<unsigned char>(*c);
  char text[160];
  snprintf(text, sizeof text, "$%s*%02X\r\n", body, sum);
  return text;
}

// A GGA and an RMC a second, along a slow circle, the altitude rising and falling.
std::string WriteTrackLog()
{
  const std::string path =
      (std::filesystem::temp_directory_path() / "trackel-bench-graph-1e6.nmea").string();
  FILE* file = fopen(path.c_str(), "w");
  if (file == nullptr)
    return std::string();
  for (int i = 0; i < kTrackRecords; ++i) {
    const time_t t = kTrackStart + i;
    tm utc{};
    gmtime_r(&t, &utc);
    const double angle = i * 1e-4;
    const double lat = 5230 + 10 * std::sin(angle);
    const double lon = 1320 + 10 * std::cos(angle);
    char body[140];
    snprintf(body, sizeof body, "GPGGA,%02d%02d%02d.00,%.5f,N,%.5f,E,1,08,1.1,%.1f,M,47.3,M,,",
             utc.tm_hour, utc.tm_min, utc.tm_sec, lat, lon, 100 + 20 * std::sin(i * 3e-3));
    fputs(Sentence(body).c_str(), file);
    snprintf(body, sizeof body,
             "GPRMC,%02d%02d%02d.00,A,%.5f,N,%.5f,E,%.1f,%.1f,%02d%02d%02d,2.4,E", utc.tm_hour,
             utc.tm_min, utc.tm_sec, lat, lon, 10 + 5 * std::sin(i * 1e-2), 90.0, utc.tm_mday,
             utc.tm_mon + 1, utc.tm_year % 100);
    fputs(Sentence(body).c_str(), file);
  }
  fclose(file);
  return path;
}

struct TrackFixture {
  std::string path = WriteTrackLog();
  HStorageLink settings;
  GPSDataArray track;
  FilterSettings filter;

  ~TrackFixture() { std::filesystem::remove(path); }
};

TrackFixture& Fixture()
{
  static TrackFixture fixture;
  return fixture;
}

void LoadTrack(benchmark::State& state)
{
  TrackFixture& fixture = Fixture();
  for (auto _ : state) {
    NmeaLoadPolicy policy(fixture.settings);
    if (!LoadNMEAFile(policy, fixture.track, fixture.path.c_str()))
      state.SkipWithError("the generated log cannot be read");
  }
  state.counters["records"] = fixture.track.Count();
}
BENCHMARK(LoadTrack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void FillGraphFromTrack(benchmark::State& state)
{
  TrackFixture& fixture = Fixture();
  if (fixture.track.Count() == 0) {
    NmeaLoadPolicy policy(fixture.settings);
    LoadNMEAFile(policy, fixture.track, fixture.path.c_str());
  }
  TDataGraphForm form(fixture.track, fixture.settings, fixture.filter);
  form.cbTypes->setCurrentIndex(form.cbTypes->findData(kAltitudeField));
  for (auto _ : state)
    form.FillGraph();
  state.counters["values"] = form.graph->ValueCount();
}
BENCHMARK(FillGraphFromTrack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Keeps the real time of each benchmark (the mean over repetitions) for the checks after the runs.
class TimesReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (mean || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
        times[run.run_name.function_name +
              (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the named run; 0 when it did not run.
  double Time(const std::string& name) const
  {
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
  }
  std::map<std::string, double> times;
};

void PrintCheck(const char* what, double ratio, double limit)
{
  printf("%s: %.2f (limit %.2f) %s\n", what, ratio, limit, ratio <= limit ? "PASS" : "FAIL");
}

} // namespace

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "UTC", 1);
  tzset();
  QApplication application(argc, argv);
  GeoEngineInitialize();
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double small = reporter.Time("Repaint/values:10000");
  const double large = reporter.Time("Repaint/values:1000000");
  if (small > 0 && large > 0)
    PrintCheck("repaint 10^6 / repaint 10^4", large / small, 3);
  const double load = reporter.Time("LoadTrack");
  const double fill = reporter.Time("FillGraphFromTrack");
  if (load > 0 && fill > 0)
    PrintCheck("fill / load of 10^6 records", fill / load, 0.5);
  return 0;
}
