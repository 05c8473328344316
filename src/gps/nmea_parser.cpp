#include "nmea_parser.h"

#include "nmea_sentence.h"
#include "support/error.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFieldBufferSize = 261;

bool IsAcceptedTalker(const char* line)
{
  static constexpr const char* kTalkers[] = {"GN", "GP", "GL", "GA", "GB", "BD",
                                             "GQ", "QZ", "GI", "PS", "GV"};
  for (const char* talker : kTalkers) {
    if (line[1] == talker[0] && line[2] == talker[1])
      return true;
  }
  return false;
}

// The sentence type with its comma ("GGA,") as one number.
constexpr uint32_t TypeKey(char a, char b, char c, char d)
{
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

constexpr uint32_t kGGA = TypeKey('G', 'G', 'A', ',');
constexpr uint32_t kGLL = TypeKey('G', 'L', 'L', ',');
constexpr uint32_t kGSA = TypeKey('G', 'S', 'A', ',');
constexpr uint32_t kGSV = TypeKey('G', 'S', 'V', ',');
constexpr uint32_t kRMC = TypeKey('R', 'M', 'C', ',');
constexpr uint32_t kZDA = TypeKey('Z', 'D', 'A', ',');

// The field that holds a sentence type's time of day; 0 for types without one.
int ClockField(uint32_t type)
{
  if (type == kGGA || type == kRMC || type == kZDA)
    return 1;
  return type == kGLL ? 5 : 0;
}

// What tells apart the sentences of one type in one epoch: the system id that ends a GSA of
// NMEA 4.10, the signal id that ends a GSV of NMEA 4.11.
char HeaderExtra(uint32_t type, const NMEASentence& fields)
{
  constexpr int kGsaSystemField = 18;
  if (type == kGSA)
    return fields[kGsaSystemField][0];
  if (type == kGSV)
    return fields[GsvSignalField(fields)][0];
  return 0;
}

uint64_t HeaderKey(const char* line, char extra)
{
  uint64_t key = static_cast<unsigned char>(extra);
  for (int i = 1; i <= 5; ++i)
    key = key << 8 | static_cast<unsigned char>(line[i]);
  return key;
}

} // namespace

GPS_NMEAParser::GPS_NMEAParser() : m_satIndex(kGnssSystems * (kMaxPRN + 1), 0)
{
  m_headers.reserve(32);
}

bool GPS_NMEAParser::ProcessLine(const char* line)
{
  return ProcessLine(line, strlen(line));
}

bool GPS_NMEAParser::ProcessLine(const char* line, size_t length)
{
  if (line[0] != '$') {
    SetErrorText("Invalid command");
    return false;
  }
  if (!IsAcceptedTalker(line)) {
    SetErrorText("Unrecognized command type");
    return ParseError(line);
  }
  const NMEASentence sentence(line, length);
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
      {kGGA, &GPS_NMEAParser::ParseGGA}, {kGLL, &GPS_NMEAParser::ParseGLL},
      {kGSA, &GPS_NMEAParser::ParseGSA}, {kGSV, &GPS_NMEAParser::ParseGSV},
      {kRMC, &GPS_NMEAParser::ParseRMC}, {TypeKey('R', 'M', 'B', ','), &GPS_NMEAParser::ParseRMB},
      {TypeKey('V', 'T', 'G', ','), &GPS_NMEAParser::ParseVTG}, {kZDA, &GPS_NMEAParser::ParseZDA},
  };
  // A short line ends before its type does: read no further than its end.
  if (line[3] == 0 || line[4] == 0 || line[5] == 0 || line[6] == 0)
    return ProcessUnknown(line);
  const uint32_t key = TypeKey(line[3], line[4], line[5], line[6]);
  for (const KnownType& type : kKnownTypes) {
    if (type.Key != key)
      continue;
    JoinEpoch(line, fields, key);
    m_failure = nullptr;
    m_talker[0] = line[1];
    m_talker[1] = line[2];
    // A handler returns false for a sentence it refuses whole, before changing anything: such
    // a sentence gives the epoch nothing, and an epoch of nothing else makes no record.
    const bool read = (this->*type.Parse)(fields);
    m_epochParsed = m_epochParsed || read;
    if (read && m_failure == nullptr)
      return true;
    // Set only on failure: nothing reads it after a success, and formatting it for every
    // sentence would cost about as much as a handler.
    if (m_failure != nullptr)
      SetErrorText("Invalid command data: %s", m_failure);
    else
      SetErrorText("Invalid command data");
    return ParseError(line);
  }
  return ProcessUnknown(line);
}

// Ends the epoch being collected when this sentence belongs to the next one, and notes the
// sentence's header.
void GPS_NMEAParser::JoinEpoch(const char* line, const NMEASentence& fields, uint32_t type)
{
  NMEAClock clock;
  const int clockField = ClockField(type);
  const bool hasClock = clockField != 0 && ReadClock(fields[clockField], clock);
  const uint64_t header = HeaderKey(line, HeaderExtra(type, fields));
  // A GSV message after the first continues its cycle; the GSA of several systems without
  // system ids share one header.
  const bool repeatable = type == kGSV ? GsvMessage(fields) == 1 : type != kGSA;
  if (StartsNewEpoch(header, hasClock ? &clock : nullptr, repeatable))
    FinishEpoch();
  if (std::find(m_headers.begin(), m_headers.end(), header) == m_headers.end())
    m_headers.push_back(header);
}

bool GPS_NMEAParser::StartsNewEpoch(uint64_t header, const NMEAClock* clock, bool repeatable) const
{
  if (!m_epochParsed)
    return false;
  if (clock != nullptr && m_stamp.Clock)
    return !SameEpochTime(*clock, *m_stamp.Clock);
  // Without two times to compare, a repeated header shows the next fix.
  return repeatable && std::find(m_headers.begin(), m_headers.end(), header) != m_headers.end();
}

void GPS_NMEAParser::FinishEpoch()
{
  if (m_epochParsed) {
    EndSatellites();
    if (OnEpoch)
      OnEpoch(*this);
  }
  BeginEpoch();
}

void GPS_NMEAParser::BeginEpoch()
{
  m_stamp = EpochStamp{};
  m_epochParsed = false;
  m_headers.clear();
  m_epochGsaCount = 0;
  m_epochHasGsv = false;
  m_satsChanged = false;
}

bool GPS_NMEAParser::Failed(const char* what)
{
  if (m_failure == nullptr)
    m_failure = what;
  return false;
}

void GPS_NMEAParser::AddClock(const NMEAClock& clock)
{
  // A time with a fraction is the finer of two that name the same epoch.
  if (!m_stamp.Clock || (clock.HasFraction && !m_stamp.Clock->HasFraction))
    m_stamp.Clock = clock;
}

void GPS_NMEAParser::AddDate(const NMEADate& date)
{
  m_stamp.Date = date;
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
