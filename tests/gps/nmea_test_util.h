#pragma once
// Helpers for the parser tests: sentences with their checksums, a time zone to run in, and
// a recorder for the parser's callbacks.

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "gps/nmea_parser.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace nmea_test {

// "$" + body + "*" + the XOR of body in two upper-case hexadecimal digits.
inline std::string Sentence(const std::string& body)
{
  unsigned char sum = 0;
  for (char c : body)
    sum ^= static_cast<unsigned char>(c);
  char checksum[4];
  snprintf(checksum, sizeof checksum, "*%02X", sum);
  return "$" + body + checksum;
}

inline void SetZone(const char* zone)
{
  setenv("TZ", zone, 1);
  tzset();
}

// Milliseconds since 1970 of a UTC date and time: what a record's time value is.
inline int64_t UtcTime(int year, int month, int day, int hour, int minute, int second)
{
  using namespace std::chrono;
  const sys_days date =
      year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  const sys_seconds time = date + hours{hour} + minutes{minute} + seconds{second};
  return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

// Builds the track from sentence bodies (checksums added), as a load of their lines would;
// returns the bodies refused.
inline std::vector<std::string> BuildTrackRefusing(GPSDataArray& track,
                                                   const std::vector<std::string>& bodies)
{
  NmeaTrackBuilder builder(track);
  std::vector<std::string> refused;
  for (const std::string& body : bodies) {
    const std::string line = Sentence(body);
    if (!builder.AddLine(line.c_str(), line.size()))
      refused.push_back(body);
  }
  builder.Finish();
  return refused;
}

// The same for bodies that are all accepted.
inline void BuildTrack(GPSDataArray& track, const std::vector<std::string>& bodies)
{
  EXPECT_EQ(BuildTrackRefusing(track, bodies), std::vector<std::string>{});
}

// The record of one epoch's sentence bodies, dated as a load would; its satellites go to
// satellites when given.
inline DataGPS ParseRecord(const std::vector<std::string>& bodies,
                           std::vector<SatInfo>* satellites = nullptr)
{
  GPSDataArray track;
  BuildTrack(track, bodies);
  EXPECT_EQ(track.Count(), 1);
  if (track.Count() == 0)
    return {};
  if (satellites != nullptr)
    *satellites = track.Satellites(0);
  return *track.Record(0);
}

// Loads a log into the track with the default options, as the program would.
inline bool LoadWithDefaults(GPSDataArray& track, const char* path)
{
  HCfgStorage storage;
  HStorageLink settings;
  settings.SetKeyPath("IDE");
  settings.SetStorage(&storage);
  NmeaLoadPolicy policy(settings);
  return LoadNMEAFile(policy, track, path);
}

// Answers each callback with a set result and remembers the calls.
class CallbackRecorder {
public:
  bool unknownResult = true;
  bool parseErrorResult = true;
  bool noCrcResult = true;
  bool crcErrorResult = true;
  std::vector<std::string> calls;  // "<callback>: <line>"
  std::vector<std::string> errors; // the error text current at each call

  bool OnUnknownCommand(const char* line) { return Record("unknown", line, unknownResult); }
  bool OnParseError(const char* line) { return Record("parse", line, parseErrorResult); }
  bool OnNoCRC(const char* line) { return Record("nocrc", line, noCrcResult); }
  bool OnCRCError(const char* line) { return Record("crc", line, crcErrorResult); }

  void BindAll(GPS_NMEAParser& parser)
  {
    parser.OnUnknownCommand = BindMethod<&CallbackRecorder::OnUnknownCommand>(this);
    parser.OnParseError = BindMethod<&CallbackRecorder::OnParseError>(this);
    parser.OnNoCRC = BindMethod<&CallbackRecorder::OnNoCRC>(this);
    parser.OnCRCError = BindMethod<&CallbackRecorder::OnCRCError>(this);
  }

private:
  bool Record(const char* name, const char* line, bool result)
  {
    calls.push_back(std::string(name) + ": " + line);
    errors.push_back(ErrorText(kErrCurrent));
    return result;
  }
};

} // namespace nmea_test
