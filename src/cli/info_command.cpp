/*
 * Prints the info command's summary of one loaded log. It gives the record and line counts, the
 * records holding each sentence type, and the first and last record's time. It adds the distinct
 * satellites per system, the untimed count and the filter's summary line. Each tally is a single
 * pass over the track's records.
 */
#include "info_command.h"

#include "cli_session.h"
#include "gps/filter_summary.h"
#include "gps/nmea_parser.h"
#include "gps/time_text.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SentenceFlag {
  const char* name;
  uint16_t flag;
};

// The table's order is the order in which the per-sentence counts are printed.
constexpr SentenceFlag kSentenceFlags[] = {
    {"GGA", GPS_GGA}, {"GSA", GPS_GSA}, {"GSV", GPS_GSV}, {"RMC", GPS_RMC},
    {"RMB", GPS_RMB}, {"ZDA", GPS_ZDA}, {"VTG", GPS_VTG}, {"GLL", GPS_GLL},
};

// Records holding each sentence type, in the order of kSentenceFlags: one pass, as the records
// of a large track lie far apart in memory.
std::array<int, std::size(kSentenceFlags)> RecordsWithFlags(const GPSDataArray& track)
{
  std::array<int, std::size(kSentenceFlags)> counts{};
  for (int i = 0; i < track.Count(); ++i) {
    const uint16_t flags = track.Record(i)->Flags;
    for (size_t k = 0; k < counts.size(); ++k)
      counts[k] += (flags & kSentenceFlags[k].flag) != 0;
  }
  return counts;
}

std::string RecordTime(const GPSDataArray& track, int index)
{
  const DataGPS* record = track.Record(index);
  // A missing record and a zero time both print "-".
  return record != nullptr && record->Time != 0 ? TimeText(record->Time) : "-";
}

// "GPS 12, GLONASS 8": the distinct satellites the log saw, per system, in system order.
std::string SatellitesSeen(const GPSDataArray& track)
{
  // There is one flag per system and PRN 0..kMaxPRN. A satellite adds to its system's count only
  // when first seen, so GPS PRN 5 seen in 100 records counts once.
  constexpr int kNumbers = GPS_NMEAParser::kMaxPRN + 1;
  std::vector<char> seen(kGnssSystems * kNumbers);
  std::array<int, kGnssSystems> counts{};
  for (int i = 0; i < track.Count(); ++i) {
    for (const SatInfo& sat : track.Satellites(i)) {
      char& known = seen[sat.System * kNumbers + sat.PRN];
      counts[sat.System] += !known;
      known = 1;
    }
  }
  std::string text;
  // Systems print in this fixed order, and those with no satellite are left out; the result is
  // "none" when all are.
  for (uint8_t system : {gnssGPS, gnssGLONASS, gnssGalileo, gnssBeiDou, gnssQZSS, gnssNavIC,
                         gnssSBAS, gnssUnknown}) {
    if (counts[system] == 0)
      continue;
    text += (text.empty() ? "" : ", ") + std::string(GnssSystemName(system)) + " " +
            std::to_string(counts[system]);
  }
  return text.empty() ? "none" : text;
}

} // namespace

int RunInfoCommand(const CliArgs& args)
{
  // Info takes no options: any option, or a file count other than one, gives the usage exit code
  // 2.
  if (args.files.size() != 1 || !args.options.empty())
    return 2;
  CliSession session(args);
  if (!session.Load(args.files[0]))
    return 1;
  const GPSDataArray& track = session.Track();
  printf("Loaded %d items from %d lines\n", track.Count(), session.SentenceLines());
  const auto counts = RecordsWithFlags(track);
  for (size_t k = 0; k < counts.size(); ++k)
    printf("%s: %d\n", kSentenceFlags[k].name, counts[k]);
  printf("First: %s\n", RecordTime(track, 0).c_str());
  printf("Last: %s\n", RecordTime(track, track.Count() - 1).c_str());
  if (session.UndatedDay())
    printf("%s\n", UndatedDayText(*session.UndatedDay()).c_str());
  printf("Satellites: %s\n", SatellitesSeen(track).c_str());
  printf("Without time: %d\n", session.Untimed());
  printf("%s\n", FilterSummary(track, session.Filter()).c_str());
  return 0;
}
