// The sentence handlers: one field map per sentence type. A field is read only when it is not
// empty; otherwise its member keeps the cleared value.

#include "geo_convert.h"
#include "nmea_conversions.h"
#include "nmea_parser.h"
#include "nmea_sentence.h"

#include <algorithm>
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

// Reads field n (and, for positions, its hemisphere n + 1) into one member of a block.
template <class Block> struct FieldReader {
  int Field;
  void (*Read)(Block& block, const NMEASentence& fields, int n);
};

template <auto Member> void AsNumber(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = ReadNumber(fields[n]);
}

template <auto Member> void AsInteger(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = static_cast<ValueOf<Member>>(ReadInteger(fields[n]));
}

template <auto Member> void AsDigit(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = static_cast<ValueOf<Member>>(static_cast<unsigned char>(fields[n][0]) - '0');
}

template <auto Member> void AsChar(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = fields[n][0];
}

// Zero-terminated text, cut to fit.
template <auto Member> void AsText(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  auto& text = block.*Member;
  strncpy(text.data(), fields[n], text.size() - 1);
}

template <auto Member> void AsLatitude(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = ReadAngle(fields[n], 2);
  ApplyHemisphere(block.*Member, fields[n + 1], 'S');
}

template <auto Member> void AsLongitude(BlockOf<Member>& block, const NMEASentence& fields, int n)
{
  block.*Member = ReadAngle(fields[n], 3);
  ApplyHemisphere(block.*Member, fields[n + 1], 'W');
}

// hhmmss (a fraction of the seconds is ignored).
template <class Block> void AsClock(Block& block, const NMEASentence& fields, int n)
{
  block.Hour = static_cast<uint8_t>(ReadTwoDigits(fields[n], 0));
  block.Minute = static_cast<uint8_t>(ReadTwoDigits(fields[n], 2));
  block.Second = static_cast<uint8_t>(ReadTwoDigits(fields[n], 4));
}

template <class Block>
void ReadFields(Block& block, const NMEASentence& fields, std::span<const FieldReader<Block>> map)
{
  for (const FieldReader<Block>& reader : map) {
    if (*fields[reader.Field] != 0)
      reader.Read(block, fields, reader.Field);
  }
}

template <class Block> NMEAClock ClockOf(const Block& block)
{
  return {block.Hour, block.Minute, block.Second};
}

template <class Block> NMEADate DateOf(const Block& block)
{
  return {block.Year, block.Month, block.Day};
}

bool HasText(const char* field)
{
  return *field != 0;
}

} // namespace

bool GPS_NMEAParser::ParseGGA(const NMEASentence& fields)
{
  // $GNGGA,223745.00,3806.62964,N,12237.61382,W,2,12,0.54,83.1,M,-29.5,M,,0000*44
  static constexpr FieldReader<GGABlock> kMap[] = {
      {1, AsClock<GGABlock>},
      {2, AsLatitude<&GGABlock::Lat>},
      {4, AsLongitude<&GGABlock::Lon>},
      {6, AsDigit<&GGABlock::Quality>},
      {7, AsInteger<&GGABlock::SatsInUse>},
      {8, AsNumber<&GGABlock::HDOP>},
      {9, AsNumber<&GGABlock::Altitude>},
  };
  GGA = GGABlock{};
  ReadFields<GGABlock>(GGA, fields, kMap);
  if (HasText(fields[1])) {
    const NMEAClock clock = ClockOf(GGA);
    SetDateTime(Time, nullptr, &clock);
  }
  SetPlanePosition(GGA.Lat, GGA.Lon, GGA.Northing, GGA.Easting);
  Flags |= GPS_GGA;
  return true;
}

bool GPS_NMEAParser::ParseGLL(const NMEASentence& fields)
{
  // $GPGLL,5050.4122,N,00420.8266,E,105153.71,A,A*65
  static constexpr FieldReader<GLLBlock> kMap[] = {
      {1, AsLatitude<&GLLBlock::Lat>}, {3, AsLongitude<&GLLBlock::Lon>}, {5, AsClock<GLLBlock>},
      {6, AsChar<&GLLBlock::Status>},  {7, AsChar<&GLLBlock::Mode>},
  };
  GLL = GLLBlock{};
  ReadFields<GLLBlock>(GLL, fields, kMap);
  SetPlanePosition(GLL.Lat, GLL.Lon, GLL.Northing, GLL.Easting);
  if (HasText(fields[5])) {
    const NMEAClock clock = ClockOf(GLL);
    SetDateTime(Time, nullptr, &clock);
  }
  Flags |= GPS_GLL;
  return true;
}

bool GPS_NMEAParser::ParseGSA(const NMEASentence& fields)
{
  // $GNGSA,A,3,29,20,18,16,51,13,44,26,,,,,0.99,0.54,0.83,1*0E
  static constexpr int kFirstPrnField = 3;
  static constexpr unsigned kPrnOffset = 64; // numbers above it are stored minus 64
  static constexpr FieldReader<GSABlock> kMap[] = {
      {1, AsChar<&GSABlock::Mode>},    {2, AsDigit<&GSABlock::FixMode>},
      {15, AsNumber<&GSABlock::PDOP>}, {16, AsNumber<&GSABlock::HDOP>},
      {17, AsNumber<&GSABlock::VDOP>},
  };
  GSA = GSABlock{};
  ReadFields<GSABlock>(GSA, fields, kMap);
  for (int slot = 0; slot < kGsaPrnFields; ++slot) {
    const char* field = fields[kFirstPrnField + slot];
    if (!HasText(field))
      continue;
    const auto prn = static_cast<unsigned>(ReadInteger(field));
    GSA.PRN[slot] = static_cast<uint16_t>(prn > kPrnOffset ? prn - kPrnOffset : prn);
  }
  if (Flags & GPS_GSV)
    MarkUsedSats();
  Flags |= GPS_GSA;
  return true;
}

void GPS_NMEAParser::MarkUsedSats()
{
  for (SatInfo& sat : GSV.Sats)
    sat.Used = sat.PRN != 0 && IsSatUsed(sat.PRN);
}

bool GPS_NMEAParser::ParseGSV(const NMEASentence& fields)
{
  // $GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77
  static constexpr long kMaxMessages = 9;
  static constexpr int kSatsPerMessage = 4;
  static constexpr int kFieldsPerSat = 4;
  const long total = ReadInteger(fields[1]);
  if (!HasText(fields[1]) || total <= 0 || total > kMaxMessages)
    return false;
  const long message = ReadInteger(fields[2]);
  if (!HasText(fields[2]) || message <= 0 || message > total)
    return false;
  if (message == 1)
    GSV = GSVBlock{};
  if (HasText(fields[3]))
    GSV.SatsInView = static_cast<int32_t>(ReadInteger(fields[3]));
  for (int k = 0; k < kSatsPerMessage; ++k) {
    const int n = 4 + kFieldsPerSat * k;
    if (!HasText(fields[n]))
      continue;
    SatInfo& sat = GSV.Sats[(message - 1) * kSatsPerMessage + k];
    sat.PRN = static_cast<uint16_t>(ReadInteger(fields[n]));
    sat.Elevation = static_cast<uint16_t>(ReadInteger(fields[n + 1]));
    sat.Azimuth = static_cast<uint16_t>(ReadInteger(fields[n + 2]));
    sat.SNR = static_cast<uint16_t>(ReadInteger(fields[n + 3]));
    sat.Used = (Flags & GPS_GSA) != 0 && IsSatUsed(sat.PRN);
  }
  Flags |= GPS_GSV;
  return true;
}

bool GPS_NMEAParser::ParseRMC(const NMEASentence& fields)
{
  // $GPRMC,095305.802,A,2712.6547,S,15303.1350,E,1.93,133.96,080407,,,A*78
  static constexpr int kCentury = 2000;
  static constexpr FieldReader<RMCBlock> kMap[] = {
      {1, AsClock<RMCBlock>},
      {2, AsChar<&RMCBlock::Status>},
      {3, AsLatitude<&RMCBlock::Lat>},
      {5, AsLongitude<&RMCBlock::Lon>},
      {7, AsNumber<&RMCBlock::SpeedKn>},
      {8, AsNumber<&RMCBlock::Course>},
      {10, AsNumber<&RMCBlock::MagVar>},
  };
  RMC = RMCBlock{};
  ReadFields<RMCBlock>(RMC, fields, kMap);
  SetPlanePosition(RMC.Lat, RMC.Lon, RMC.Northing, RMC.Easting);
  if (const char* date = fields[9]; HasText(date)) {
    RMC.Day = static_cast<uint8_t>(ReadTwoDigits(date, 0));
    RMC.Month = static_cast<uint8_t>(ReadTwoDigits(date, 2));
    RMC.Year = static_cast<int16_t>(kCentury + ReadTwoDigits(date, 4));
  }
  if (HasText(fields[10]))
    ApplyHemisphere(RMC.MagVar, fields[11], 'W');
  const NMEADate date = DateOf(RMC);
  const NMEAClock clock = ClockOf(RMC);
  SetDateTime(Time, RMC.Year != 0 ? &date : nullptr, HasText(fields[1]) ? &clock : nullptr);
  Flags |= GPS_RMC;
  return true;
}

bool GPS_NMEAParser::ParseRMB(const NMEASentence& fields)
{
  // $GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20
  static constexpr FieldReader<RMBBlock> kMap[] = {
      {1, AsChar<&RMBBlock::Status>},         {2, AsNumber<&RMBBlock::CrossTrackError>},
      {3, AsChar<&RMBBlock::SteerDir>},       {4, AsText<&RMBBlock::OriginID>},
      {5, AsText<&RMBBlock::DestID>},         {6, AsLatitude<&RMBBlock::DestLat>},
      {8, AsLongitude<&RMBBlock::DestLon>},   {10, AsNumber<&RMBBlock::Range>},
      {11, AsNumber<&RMBBlock::Bearing>},     {12, AsNumber<&RMBBlock::ClosingVelocity>},
      {13, AsChar<&RMBBlock::ArrivalStatus>},
  };
  RMB = RMBBlock{};
  ReadFields<RMBBlock>(RMB, fields, kMap);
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
      {2, AsInteger<&ZDABlock::Day>},
      {3, AsInteger<&ZDABlock::Month>},
      {4, AsInteger<&ZDABlock::Year>},
      {5, AsInteger<&ZDABlock::ZoneHours>},
      {6, AsInteger<&ZDABlock::ZoneMinutes>},
  };
  ZDA = ZDABlock{};
  ReadFields<ZDABlock>(ZDA, fields, kMap);
  const NMEADate date = DateOf(ZDA);
  const NMEAClock clock = ClockOf(ZDA);
  SetDateTime(Time, ZDA.Year != 0 ? &date : nullptr, HasText(fields[1]) ? &clock : nullptr);
  Flags |= GPS_ZDA;
  return true;
}
