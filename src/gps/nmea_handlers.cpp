// The sentence handlers: one field map per sentence type. A field is read only when it is not
// empty; otherwise its member keeps the cleared value. The four fields of a position are read
// together (ReadPosition).

#include "geo_convert.h"
#include "nmea_conversions.h"
#include "nmea_parser.h"
#include "nmea_sentence.h"
#include "satellite_names.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <cstring>
#include <span>

namespace {

template <class Member> struct MemberOf;

template <class Block, class Type> struct MemberOf<Type Block::*> {
  using BlockType = Block;
  using ValueType = Type;
};

template <auto Member> using BlockOf = typename MemberOf<decltype(Member)>::BlockType;
template <auto Member> using ValueOf = typename MemberOf<decltype(Member)>::ValueType;

bool HasText(const char* field)
{
  return *field != 0;
}

// Reads field n into one member of a block; false when the field holds a value out of its
// range, which leaves the member as if it were empty.
template <class Block> struct FieldReader {
  int Field;
  bool (*Read)(Block& block, const NMEASentence& fields, int n);
};

template <auto Member> bool AsNumber(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = ReadNumber(fields[n]);
  return true;
}

template <auto Member> bool AsInteger(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = static_cast<ValueOf<Member>>(ReadInteger(fields[n]));
  return true;
}

template <auto Member> bool AsDigit(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  const char digit = *SkipBlanks(fields[n]);
  block.*Member = static_cast<ValueOf<Member>>(static_cast<unsigned char>(digit) - '0');
  return true;
}

template <auto Member> bool AsChar(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = fields[n][0];
  return true;
}

// Zero-terminated text, cut to fit.
template <auto Member> bool AsText(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  auto& text = block.*Member;
  strncpy(text.data(), fields[n], text.size() - 1);
  return true;
}

// Whole seconds of hhmmss[.fff] into the block; the fraction goes to the epoch's time.
template <class Block> bool AsClock(Block& block, const NMEASentence& fields, int n)
{
  NMEAClock clock;
  if (!ReadClock(fields[n], clock))
    return false;
  block.Hour = static_cast<uint8_t>(clock.Hour());
  block.Minute = static_cast<uint8_t>(clock.Minute());
  block.Second = static_cast<uint8_t>(clock.Second());
  return true;
}

// "field N", what an error names a field by.
const char* FieldText(int n)
{
  static constexpr const char* kFieldTexts[] = {"",         "field 1",  "field 2",  "field 3",
                                                "field 4",  "field 5",  "field 6",  "field 7",
                                                "field 8",  "field 9",  "field 10", "field 11",
                                                "field 12", "field 13", "field 14", "field 15"};
  return kFieldTexts[n];
}

// The text of the first field found out of range, or null.
template <class Block>
const char* ReadFields(Block& block, const NMEASentence& fields,
                       std::span<const FieldReader<Block>> map)
{
  const char* failure = nullptr;
  for (const FieldReader<Block>& reader : map) {
    if (*fields[reader.Field] != 0 && !reader.Read(block, fields, reader.Field) &&
        failure == nullptr)
      failure = FieldText(reader.Field);
  }
  return failure;
}

// The sign a hemisphere field gives its coordinate; 0 when it holds anything but one of the
// two letters (blanks around it allowed).
int HemisphereSign(const char* field, char positive, char negative)
{
  const char* letter = SkipBlanks(field);
  if (*letter == 0 || *SkipBlanks(letter + 1) != 0)
    return 0;
  return *letter == positive ? 1 : *letter == negative ? -1 : 0;
}

// Latitude, its hemisphere, longitude and its hemisphere from fields n to n + 3. A position is
// whole or absent: empty coordinates give none, and so does a bad field (an angle out of
// range or not in its form, another letter or none for a hemisphere, one coordinate without the
// other), which is returned; 0 otherwise. Values are stored only for a whole position.
int ReadPosition(const NMEASentence& fields, int n, double& latitude, double& longitude)
{
  if (!HasText(fields[n]) && !HasText(fields[n + 2]))
    return 0;
  double lat = 0;
  double lon = 0;
  if (!ReadCheckedAngle(fields[n], 2, lat))
    return n;
  const int latSign = HemisphereSign(fields[n + 1], 'N', 'S');
  if (latSign == 0)
    return n + 1;
  if (!ReadCheckedAngle(fields[n + 2], 3, lon))
    return n + 2;
  const int lonSign = HemisphereSign(fields[n + 3], 'E', 'W');
  if (lonSign == 0)
    return n + 3;
  latitude = latSign * lat;
  longitude = lonSign * lon;
  return 0;
}

// Puts a valid date into the block.
template <class Block> void StoreDate(Block& block, const NMEADate& date)
{
  block.Day = static_cast<uint8_t>(date.Day);
  block.Month = static_cast<uint8_t>(date.Month);
  block.Year = static_cast<int16_t>(date.Year);
}

// The system a talker names; GN (several systems) and unknown talkers name none.
uint8_t TalkerSystem(const char* talker)
{
  static constexpr std::pair<const char*, GnssSystem> kTalkers[] = {
      {"GP", gnssGPS},     {"GL", gnssGLONASS}, {"GA", gnssGalileo}, {"GB", gnssBeiDou},
      {"BD", gnssBeiDou},  {"GQ", gnssQZSS},    {"QZ", gnssQZSS},    {"GI", gnssNavIC},
  };
  for (const auto& [name, system] : kTalkers) {
    if (talker[0] == name[0] && talker[1] == name[1])
      return system;
  }
  return gnssUnknown;
}

// A satellite's system: its talker's, where it names one (GPS sentences list SBAS satellites
// too), else by its number.
uint8_t SatelliteSystem(uint8_t talkerSystem, long prn)
{
  if (talkerSystem == gnssUnknown || talkerSystem == gnssGPS)
    return NumberingSystem(prn) != gnssUnknown ? NumberingSystem(prn) : talkerSystem;
  return talkerSystem;
}

uint8_t HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F')
    return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f')
    return static_cast<uint8_t>(c - 'a' + 10);
  return 0;
}

// The NMEA 4.10 system id that ends a GSA sentence.
uint8_t SystemId(const char* field)
{
  static constexpr GnssSystem kIds[] = {gnssUnknown, gnssGPS,  gnssGLONASS, gnssGalileo,
                                        gnssBeiDou,  gnssQZSS, gnssNavIC};
  const uint8_t id = HexValue(field[0]);
  return id < std::size(kIds) ? kIds[id] : gnssUnknown;
}

static_assert(GPS_NMEAParser::kMaxPRN <= kSlotPrnMask, "a GSA slot holds every number");

} // namespace

bool GPS_NMEAParser::ReadClockField(const char* text)
{
  NMEAClock clock;
  if (!HasText(text))
    return true;
  if (!ReadClock(text, clock))
    return Failed("time of day");
  AddClock(clock);
  return true;
}

bool GPS_NMEAParser::ParseGGA(const NMEASentence& fields)
{
  // $GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44
  static constexpr FieldReader<GGABlock> kMap[] = {
      {1, AsClock<GGABlock>},
      {6, AsDigit<&GGABlock::Quality>},
      {7, AsInteger<&GGABlock::SatsInUse>},
      {8, AsNumber<&GGABlock::HDOP>},
      {9, AsNumber<&GGABlock::Altitude>},
      {11, AsNumber<&GGABlock::GeoidSeparation>},
  };
  GGA = GGABlock{};
  if (const char* failure = ReadFields<GGABlock>(GGA, fields, kMap))
    Failed(failure);
  if (const int bad = ReadPosition(fields, 2, GGA.Lat, GGA.Lon))
    Failed(FieldText(bad));
  ReadClockField(fields[1]);
  SetPlanePosition(GGA.Lat, GGA.Lon, GGA.Northing, GGA.Easting, &GGA.Fraction);
  Flags |= GPS_GGA;
  return true;
}

bool GPS_NMEAParser::ParseGLL(const NMEASentence& fields)
{
  // $GPGLL,5050.4122,N,00420.8266,E,105153.71,A,A*65
  static constexpr FieldReader<GLLBlock> kMap[] = {
      {5, AsClock<GLLBlock>},
      {6, AsChar<&GLLBlock::Status>},
      {7, AsChar<&GLLBlock::Mode>},
  };
  GLL = GLLBlock{};
  if (const int bad = ReadPosition(fields, 1, GLL.Lat, GLL.Lon))
    Failed(FieldText(bad));
  if (const char* failure = ReadFields<GLLBlock>(GLL, fields, kMap))
    Failed(failure);
  SetPlanePosition(GLL.Lat, GLL.Lon, GLL.Northing, GLL.Easting);
  ReadClockField(fields[5]);
  Flags |= GPS_GLL;
  return true;
}

bool GPS_NMEAParser::ParseGSA(const NMEASentence& fields)
{
  // $GNGSA,A,3,29,20,18,16,51,13,44,26,,,,,0.99,0.54,0.83,1*0E
  // One GSA per system in an epoch (NMEA 4.10 ends each with its system id): the first clears
  // the block, the others add their satellites; the epoch's mode is the best of them.
  static constexpr int kFirstPrnField = 3;
  static constexpr int kSystemField = 18;
  static constexpr FieldReader<GSABlock> kMap[] = {
      {1, AsChar<&GSABlock::Mode>},    {2, AsDigit<&GSABlock::FixMode>},
      {15, AsNumber<&GSABlock::PDOP>}, {16, AsNumber<&GSABlock::HDOP>},
      {17, AsNumber<&GSABlock::VDOP>},
  };
  GSABlock read;
  ReadFields<GSABlock>(read, fields, kMap);
  if (m_epochGsaCount == 0) {
    GSA = read;
    m_used.clear();
  } else if (read.FixMode > GSA.FixMode && read.FixMode <= 3) {
    GSA.Mode = read.Mode;
    GSA.FixMode = read.FixMode;
  }
  const uint8_t system = HasText(fields[kSystemField]) ? SystemId(fields[kSystemField])
                                                       : TalkerSystem(m_talker);
  ++m_epochGsaCount;
  // The slots hold the epoch's used satellites one after the other, whichever GSA names them,
  // each with its own number and system.
  for (int n = kFirstPrnField; n < kFirstPrnField + kGsaPrnFields; ++n) {
    if (!HasText(fields[n]))
      continue;
    const long prn = ReadInteger(fields[n]);
    if (prn <= 0 || prn > kMaxPRN)
      continue;
    const UsedSat used{static_cast<uint16_t>(prn), SatelliteSystem(system, prn)};
    if (m_used.size() < kSatSlots)
      GSA.PRN[m_used.size()] = UsedSlot(used.PRN, used.System);
    m_used.push_back(used);
  }
  Flags |= GPS_GSA;
  return true;
}

bool GPS_NMEAParser::ParseGSV(const NMEASentence& fields)
{
  // $GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77
  // Every talker (and, in NMEA 4.11, every signal) sends a cycle of its own; all of an epoch's
  // cycles merge into one list of satellites.
  static constexpr int kSatsPerMessage = 4;
  static constexpr int kFieldsPerSat = 4;
  static constexpr long kMaxElevation = 90;
  static constexpr long kMaxAzimuth = 360;
  static constexpr long kMaxSNR = 99;
  if (GsvMessage(fields) == 0)
    return false;
  if (!m_epochHasGsv) {
    for (const SatInfo& sat : m_sats)
      m_satIndex[sat.System * (kMaxPRN + 1) + sat.PRN] = 0;
    m_sats.clear();
    m_declaredInView = {};
    m_epochHasGsv = true;
  }
  const uint8_t talkerSystem = TalkerSystem(m_talker);
  if (HasText(fields[3])) {
    int32_t& declared = m_declaredInView[talkerSystem];
    declared = std::max(declared, static_cast<int32_t>(ReadInteger(fields[3])));
  }
  const int signalField = GsvSignalField(fields);
  const uint8_t signal = signalField != 0 ? HexValue(fields[signalField][0]) : 0;
  const int lastSatField = signalField != 0 ? signalField - 1 : fields.Count();
  for (int k = 0; k < kSatsPerMessage; ++k) {
    const int n = 4 + kFieldsPerSat * k;
    if (n > lastSatField || !HasText(fields[n]))
      continue;
    const long prn = ReadInteger(fields[n]);
    if (prn <= 0 || prn > kMaxPRN)
      continue;
    SatInfo seen;
    seen.PRN = static_cast<uint16_t>(prn);
    seen.System = SatelliteSystem(talkerSystem, prn);
    const long elevation = ReadInteger(fields[n + 1]);
    const long azimuth = ReadInteger(fields[n + 2]);
    const long snr = ReadInteger(fields[n + 3]);
    if (std::abs(elevation) > kMaxElevation || azimuth < 0 || azimuth > kMaxAzimuth || snr < 0 ||
        snr > kMaxSNR) {
      Failed("satellite value out of range");
      continue;
    }
    if (HasText(fields[n + 1]) && HasText(fields[n + 2])) {
      seen.HasDirection = 1;
      seen.Elevation = static_cast<int8_t>(elevation);
      seen.Azimuth = static_cast<uint16_t>(azimuth % kMaxAzimuth);
    }
    seen.SNR = static_cast<uint8_t>(snr);
    AddSatellite(seen, signal);
  }
  int32_t declared = 0;
  for (const int32_t count : m_declaredInView)
    declared += count;
  GSV.SatsInView = std::max(declared, static_cast<int32_t>(m_sats.size()));
  Flags |= GPS_GSV;
  return true;
}

long GPS_NMEAParser::GsvMessage(const NMEASentence& fields)
{
  static constexpr long kMaxMessages = 9;
  const long total = ReadInteger(fields[1]);
  if (!HasText(fields[1]) || total <= 0 || total > kMaxMessages)
    return 0;
  const long message = ReadInteger(fields[2]);
  if (!HasText(fields[2]) || message <= 0 || message > total)
    return 0;
  return message;
}

void GPS_NMEAParser::AddSatellite(const SatInfo& seen, uint8_t signal)
{
  uint16_t& index = m_satIndex[seen.System * (kMaxPRN + 1) + seen.PRN];
  if (index == 0) {
    if (std::ssize(m_sats) >= kMaxSatellites)
      return;
    // Built member by member: a copy of the whole of seen, whose members were stored one by
    // one just before, would wait for those stores to reach memory.
    SatInfo& fresh = m_sats.emplace_back();
    fresh.PRN = seen.PRN;
    fresh.System = seen.System;
    index = static_cast<uint16_t>(m_sats.size());
  }
  SatInfo& sat = m_sats[index - 1u];
  if (seen.HasDirection && !sat.HasDirection) {
    sat.HasDirection = 1;
    sat.Elevation = seen.Elevation;
    sat.Azimuth = seen.Azimuth;
  }
  sat.SNR = std::max(sat.SNR, seen.SNR);
  const auto ids = std::span(sat.SignalId).first(sat.SignalCount);
  const auto known = std::find(ids.begin(), ids.end(), signal);
  if (known != ids.end()) {
    uint8_t& snr = sat.SignalSNR[static_cast<size_t>(known - ids.begin())];
    snr = std::max(snr, seen.SNR);
  } else if (sat.SignalCount < kMaxSignals) {
    sat.SignalId[sat.SignalCount] = signal;
    sat.SignalSNR[sat.SignalCount] = seen.SNR;
    ++sat.SignalCount;
  }
}

// Marks the satellites that the used list names: by system and number, or by number alone
// where a GSA named no system.
void GPS_NMEAParser::MarkUsedSats()
{
  for (SatInfo& sat : m_sats)
    sat.Used = 0;
  for (const UsedSat& used : m_used) {
    const bool anySystem = used.System == gnssUnknown;
    const int first = anySystem ? 0 : used.System;
    const int last = anySystem ? kGnssSystems - 1 : used.System;
    for (int system = first; system <= last; ++system) {
      const uint16_t index = m_satIndex[system * (kMaxPRN + 1) + used.PRN];
      if (index != 0)
        m_sats[index - 1u].Used = 1;
    }
  }
}

// At the end of an epoch that brought satellites or a used list: the used marks.
void GPS_NMEAParser::EndSatellites()
{
  if (!m_epochHasGsv && m_epochGsaCount == 0)
    return;
  MarkUsedSats();
  m_satsChanged = true;
}

bool GPS_NMEAParser::ParseRMC(const NMEASentence& fields)
{
  // $GPRMC,095305.802,A,2712.6547,S,15303.1350,E,1.93,133.96,080407,,,A*78
  static constexpr int kCentury = 2000;
  static constexpr int kDateField = 9;
  static constexpr FieldReader<RMCBlock> kMap[] = {
      {1, AsClock<RMCBlock>},
      {2, AsChar<&RMCBlock::Status>},
      {7, AsNumber<&RMCBlock::SpeedKn>},
      {8, AsNumber<&RMCBlock::Course>},
      {10, AsNumber<&RMCBlock::MagVar>},
  };
  RMC = RMCBlock{};
  if (const char* failure = ReadFields<RMCBlock>(RMC, fields, kMap))
    Failed(failure);
  if (const int bad = ReadPosition(fields, 3, RMC.Lat, RMC.Lon))
    Failed(FieldText(bad));
  SetPlanePosition(RMC.Lat, RMC.Lon, RMC.Northing, RMC.Easting, &RMC.Fraction);
  if (const char* text = SkipBlanks(fields[kDateField]); HasText(text)) {
    const NMEADate date{kCentury + ReadTwoDigits(text, 4), ReadTwoDigits(text, 2),
                        ReadTwoDigits(text, 0)};
    if (TrimmedLength(text) == 6 && InvalidDatePart(date) == DatePart::None) {
      StoreDate(RMC, date);
      AddDate(date);
    } else {
      Failed(FieldText(kDateField));
    }
  }
  if (HasText(fields[10]))
    ApplyHemisphere(RMC.MagVar, fields[11], 'W');
  ReadClockField(fields[1]);
  Flags |= GPS_RMC;
  return true;
}

bool GPS_NMEAParser::ParseRMB(const NMEASentence& fields)
{
  // $GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20
  static constexpr FieldReader<RMBBlock> kMap[] = {
      {1, AsChar<&RMBBlock::Status>},         {2, AsNumber<&RMBBlock::CrossTrackError>},
      {3, AsChar<&RMBBlock::SteerDir>},       {4, AsText<&RMBBlock::OriginID>},
      {5, AsText<&RMBBlock::DestID>},         {10, AsNumber<&RMBBlock::Range>},
      {11, AsNumber<&RMBBlock::Bearing>},     {12, AsNumber<&RMBBlock::ClosingVelocity>},
      {13, AsChar<&RMBBlock::ArrivalStatus>},
  };
  RMB = RMBBlock{};
  if (const char* failure = ReadFields<RMBBlock>(RMB, fields, kMap))
    Failed(failure);
  if (const int bad = ReadPosition(fields, 6, RMB.DestLat, RMB.DestLon))
    Failed(FieldText(bad));
  Flags |= GPS_RMB;
  return true;
}

bool GPS_NMEAParser::ParseVTG(const NMEASentence& fields)
{
  // $GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3A
  static constexpr FieldReader<VTGBlock> kMap[] = {
      {1, AsNumber<&VTGBlock::TrueCourse>},
      {3, AsNumber<&VTGBlock::MagCourse>},
      {5, AsNumber<&VTGBlock::SpeedKn>},
      {7, AsNumber<&VTGBlock::SpeedKmh>},
  };
  VTG = VTGBlock{};
  ReadFields<VTGBlock>(VTG, fields, kMap);
  Flags |= GPS_VTG;
  return true;
}

bool GPS_NMEAParser::ParseZDA(const NMEASentence& fields)
{
  // $GPZDA,193913.00,07,09,2018,00,00*63
  static constexpr FieldReader<ZDABlock> kMap[] = {
      {1, AsClock<ZDABlock>},
      {5, AsInteger<&ZDABlock::ZoneHours>},
      {6, AsInteger<&ZDABlock::ZoneMinutes>},
  };
  // The field of each part of the date, by DatePart.
  static constexpr int kDateFields[] = {0, 2, 3, 4};
  ZDA = ZDABlock{};
  ReadFields<ZDABlock>(ZDA, fields, kMap);
  if (HasText(fields[2]) || HasText(fields[3]) || HasText(fields[4])) {
    const NMEADate date{static_cast<int>(ReadInteger(fields[4])),
                        static_cast<int>(ReadInteger(fields[3])),
                        static_cast<int>(ReadInteger(fields[2]))};
    if (const DatePart bad = InvalidDatePart(date); bad == DatePart::None) {
      StoreDate(ZDA, date);
      AddDate(date);
    } else {
      Failed(FieldText(kDateFields[static_cast<size_t>(bad)]));
    }
  }
  ReadClockField(fields[1]);
  Flags |= GPS_ZDA;
  return true;
}
