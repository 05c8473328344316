// The parser's cost per sentence on real receivers' logs: ProcessLine over every sentence line
// of a log, the record's time reset at each GGA as the loader resets it per group.

#include "gps/nmea_parser.h"
#include "gps/geo_engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SentenceLines(const char* name)
{
  const std::string path = std::string(TRACKEL_NMEA_LOG_DIR) + "/" + name;
  std::vector<std::string> lines;
  FILE* file = fopen(path.c_str(), "r");
  if (file == nullptr)
    return lines;
  char buffer[1000];
  while (fgets(buffer, sizeof buffer, file) != nullptr) {
    buffer[strcspn(buffer, "\r\n")] = 0;
    if (buffer[0] == '$')
      lines.emplace_back(buffer);
  }
  fclose(file);
  return lines;
}

void ProcessLog(benchmark::State& state, const char* name)
{
  GeoEngineInitialize();
  const std::vector<std::string> lines = SentenceLines(name);
  if (lines.empty()) {
    state.SkipWithError("log not found");
    return;
  }
  GPS_NMEAParser parser;
  for (auto _ : state) {
    for (const std::string& line : lines)
      benchmark::DoNotOptimize(parser.ProcessLine(line.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

BENCHMARK_CAPTURE(ProcessLog, telit_he910, "telit-he910.log");
BENCHMARK_CAPTURE(ProcessLog, ublox_neo_m9n, "ublox-neo-m9n-nmea.log");
BENCHMARK_CAPTURE(ProcessLog, nmea_rtk, "nmea-rtk.log");
BENCHMARK_CAPTURE(ProcessLog, haicom_305n, "haicom-305N.log");

} // namespace

BENCHMARK_MAIN();
