#include "nmea_parser.h"

#include "local_time_cache.h"
#include "nmea_sentence.h"
#include "support/error.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kFieldBufferSize = 261;

bool IsAcceptedTalker(const char* line)
{
  return (line[1] == 'G' && (line[2] == 'N' || line[2] == 'P' || line[2] == 'V')) ||
         (line[1] == 'P' && line[2] == 'S');
}

// The sentence type with its comma ("GGA,") as one number.
constexpr uint32_t TypeKey(char a, char b, char c, char d)
{
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

LocalTimeCache& TimeCache()
{
  static LocalTimeCache cache;
  return cache;
}

} // namespace

bool GPS_NMEAParser::ProcessLine(const char* line)
{
  if (line[0] != '$') {
    SetErrorText("Invalid command");
    return false;
  }
  if (!IsAcceptedTalker(line)) {
    SetErrorText("Unrecognized command type");
    return ParseError(line);
  }
  const NMEASentence sentence(line);
  if (!AcceptChecksum(sentence, line))
    return false;
  if (!sentence.HasData()) {
    SetErrorText("Unrecognized command header");
    return ParseError(line);
  }
  return Dispatch(line, sentence);
}

bool GPS_NMEAParser::AcceptChecksum(const NMEASentence& sentence, const char* line)
{
  if (!sentence.HasChecksum()) {
    if (OnNoCRC && OnNoCRC(line))
      return true;
    SetErrorText("Command have not CRC field");
    return false;
  }
  if (sentence.Received() == sentence.Computed())
    return true;
  if (OnCRCError && OnCRCError(line))
    return true;
  SetErrorText("Bad command CRC");
  return false;
}

bool GPS_NMEAParser::Dispatch(const char* line, const NMEASentence& fields)
{
  using Handler = bool (GPS_NMEAParser::*)(const NMEASentence&);
  struct KnownType {
    uint32_t Key;
    Handler Parse;
  };
  static constexpr KnownType kKnownTypes[] = {
      {TypeKey('G', 'G', 'A', ','), &GPS_NMEAParser::ParseGGA},
      {TypeKey('G', 'L', 'L', ','), &GPS_NMEAParser::ParseGLL},
      {TypeKey('G', 'S', 'A', ','), &GPS_NMEAParser::ParseGSA},
      {TypeKey('G', 'S', 'V', ','), &GPS_NMEAParser::ParseGSV},
      {TypeKey('R', 'M', 'C', ','), &GPS_NMEAParser::ParseRMC},
      {TypeKey('R', 'M', 'B', ','), &GPS_NMEAParser::ParseRMB},
      {TypeKey('V', 'T', 'G', ','), &GPS_NMEAParser::ParseVTG},
      {TypeKey('Z', 'D', 'A', ','), &GPS_NMEAParser::ParseZDA},
  };
  // A short line ends before its type does: read no further than its end.
  if (line[3] == 0 || line[4] == 0 || line[5] == 0 || line[6] == 0)
    return ProcessUnknown(line);
  const uint32_t key = TypeKey(line[3], line[4], line[5], line[6]);
  for (const KnownType& type : kKnownTypes) {
    if (type.Key != key)
      continue;
    if ((this->*type.Parse)(fields))
      return true;
    // Set only on failure: nothing reads it after a success, and formatting it for every
    // sentence would cost about as much as a handler.
    SetErrorText("Invalid command data");
    return ParseError(line);
  }
  return ProcessUnknown(line);
}

bool GPS_NMEAParser::ParseError(const char* line)
{
  return OnParseError ? OnParseError(line) : false;
}

bool GPS_NMEAParser::ProcessUnknown(const char* line)
{
  if (OnUnknownCommand)
    return OnUnknownCommand(line);
  SetErrorText("Unknown command");
  return false;
}

const char* GPS_NMEAParser::GetField(const char* data, int n)
{
  static char field[kFieldBufferSize];
  const char* start = data;
  for (int i = 1; i < n && start != nullptr; ++i) {
    start = strchr(start, ',');
    if (start != nullptr)
      ++start;
  }
  if (n < 1 || start == nullptr) {
    field[0] = 0;
    return field;
  }
  const size_t length = std::min(strcspn(start, ","), kFieldBufferSize - 1);
  memcpy(field, start, length);
  field[length] = 0;
  return field;
}

void GPS_NMEAParser::SetDateTime(int64_t& time, const NMEADate* date, const NMEAClock* clock)
{
  if (date == nullptr && clock == nullptr) {
    if (time == 0)
      time = ::time(nullptr);
    return;
  }
  LocalTimeCache& cache = TimeCache();
  cache.DropOnZoneChange();
  CivilTime civil;
  if (date == nullptr || clock == nullptr)
    civil = cache.BreakDown(time != 0 ? time : ::time(nullptr));
  if (date != nullptr) {
    civil.Year = date->Year;
    civil.Month = date->Month;
    civil.Day = date->Day;
  }
  if (clock != nullptr) {
    civil.Hour = clock->Hour;
    civil.Minute = clock->Minute;
    civil.Second = clock->Second;
  }
  time = civil == CivilTime{} ? 0 : cache.MakeTime(civil);
}

bool GPS_NMEAParser::IsSatUsed(unsigned prn) const
{
  return prn != 0 && std::find(GSA.PRN.begin(), GSA.PRN.end(), prn) != GSA.PRN.end();
}

int GPS_NMEAParser::UsedSatCount() const
{
  return static_cast<int>(GSA.PRN.size()) -
         static_cast<int>(std::count(GSA.PRN.begin(), GSA.PRN.end(), 0));
}
