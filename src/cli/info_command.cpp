#include "info_command.h"

#include "cli_session.h"
#include "gps/time_text.h"

#include <cstdio>

namespace {

struct SentenceFlag {
  const char* name;
  uint16_t flag;
};

constexpr SentenceFlag kSentenceFlags[] = {
    {"GGA", GPS_GGA}, {"GSA", GPS_GSA}, {"GSV", GPS_GSV}, {"RMC", GPS_RMC},
    {"RMB", GPS_RMB}, {"ZDA", GPS_ZDA}, {"VTG", GPS_VTG}, {"GLL", GPS_GLL},
};

int RecordsWithFlag(const GPSDataArray& track, uint16_t flag)
{
  int count = 0;
  for (int i = 0; i < track.Count(); ++i)
    count += (track.Record(i)->Flags & flag) != 0;
  return count;
}

std::string RecordTime(const GPSDataArray& track, int index)
{
  const DataGPS* record = track.Record(index);
  return record != nullptr && record->Time != 0 ? TimeText(record->Time) : "-";
}

} // namespace

int RunInfoCommand(const CliArgs& args)
{
  if (args.files.size() != 1 || !args.options.empty())
    return 2;
  CliSession session(args.verbose);
  if (!session.Load(args.files[0]))
    return 1;
  const GPSDataArray& track = session.Track();
  printf("Loaded %d items from %d lines\n", track.Count(), session.SentenceLines());
  for (const SentenceFlag& sentence : kSentenceFlags)
    printf("%s: %d\n", sentence.name, RecordsWithFlag(track, sentence.flag));
  printf("First: %s\n", RecordTime(track, 0).c_str());
  printf("Last: %s\n", RecordTime(track, track.Count() - 1).c_str());
  return 0;
}
