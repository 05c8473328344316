#pragma once
// The sentence blocks of one track record: what the last sentence of each type said.
// Members are grouped by size (largest first) so that a record carries no padding it can avoid;
// the default values are the cleared values a handler starts from.

#include <array>
#include <cstdint>

// Sentence flags: set in a record when a sentence of that type was parsed into it.
enum : uint16_t {
  GPS_GGA = 0x0001,
  GPS_GSA = 0x0002,
  GPS_GSV = 0x0004,
  GPS_RMC = 0x0008,
  GPS_RMB = 0x0010,
  GPS_ZDA = 0x0020,
  GPS_VTG = 0x0040,
  GPS_GLL = 0x0080,
};

constexpr int kSatSlots = 36;     // GSA slots: the used satellites of an epoch's GSA sentences
constexpr int kGsaPrnFields = 12; // PRN slots a GSA sentence fills
constexpr int kIdTextSize = 32;   // RMB waypoint identifiers, zero-terminated

// The sub-metre rest of a plane position, which the whole metres beside it (truncated toward
// zero, as the filter and the field texts use them) leave out; same sign as the metres.
struct PlaneFraction {
  float Northing = 0;
  float Easting = 0;
  bool operator==(const PlaneFraction&) const = default;
};

// Fix data.
struct GGABlock {
  double Lat = 0;
  double Lon = 0;
  double HDOP = 0;
  double Altitude = 0;
  double GeoidSeparation = 0; // the geoid above the ellipsoid: ellipsoidal height = Altitude + it
  int32_t SatsInUse = 0;
  int32_t Northing = 0;
  int32_t Easting = 0;
  PlaneFraction Fraction;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;
  uint8_t Quality = 0;
};

// Geographic position.
struct GLLBlock {
  double Lat = 0;
  double Lon = 0;
  int32_t Northing = 0;
  int32_t Easting = 0;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;
  char Status = 0;
  char Mode = 0;
};

// DOP and the satellites used in the solution.
struct GSABlock {
  double PDOP = 0;
  double HDOP = 0;
  double VDOP = 0;
  std::array<uint16_t, kSatSlots> PRN{}; // number and system (UsedSlot), in order; then 0
  char Mode = 'M';
  uint8_t FixMode = 1;
};

// The satellite systems a talker or an NMEA 4.10 system id names.
enum GnssSystem : uint8_t {
  gnssUnknown = 0,
  gnssGPS = 1,
  gnssGLONASS = 2,
  gnssGalileo = 3,
  gnssBeiDou = 4,
  gnssQZSS = 5,
  gnssNavIC = 6,
  gnssSBAS = 7,
};
constexpr int kGnssSystems = 8;

constexpr const char* GnssSystemName(uint8_t system)
{
  constexpr const char* kNames[kGnssSystems] = {"other",  "GPS",  "GLONASS", "Galileo",
                                                "BeiDou", "QZSS", "NavIC",   "SBAS"};
  return system < kGnssSystems ? kNames[system] : kNames[gnssUnknown];
}

constexpr int kMaxSignals = 3; // signals kept per satellite (a triple-band receiver's)

// One satellite in view in one epoch: the GSV cycles of every talker and signal merged.
struct SatInfo {
  uint16_t PRN = 0;
  uint16_t Azimuth = 0;   // degrees
  int8_t Elevation = 0;   // degrees
  uint8_t SNR = 0;        // dB-Hz of the strongest signal; 0 = not tracked
  uint8_t System = 0;     // GnssSystem
  uint8_t Used = 0;       // a GSA of its system lists it
  uint8_t HasDirection = 0; // elevation and azimuth were given
  uint8_t SignalCount = 0;
  std::array<uint8_t, kMaxSignals> SignalId{};  // NMEA 4.11 signal id; 0 = not given
  std::array<uint8_t, kMaxSignals> SignalSNR{};

  bool operator==(const SatInfo&) const = default;
};

// Satellites in view. The satellites themselves live in the track beside the records; the
// record keeps where its epoch's list is stored and how long it is.
struct GSVBlock {
  int32_t SatsInView = 0;
  uint32_t SatFrame = 0;
  uint16_t SatCount = 0;
};

// Recommended minimum data.
struct RMCBlock {
  double Lat = 0;
  double Lon = 0;
  double SpeedKn = 0;
  double Course = 0;
  double MagVar = 0; // east positive
  int32_t Northing = 0;
  int32_t Easting = 0;
  PlaneFraction Fraction;
  int16_t Year = 0;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;
  uint8_t Day = 0;
  uint8_t Month = 0;
  char Status = 'V';
};

// Navigation to a waypoint.
struct RMBBlock {
  double CrossTrackError = 0; // nautical miles
  double DestLat = 0;
  double DestLon = 0;
  double Range = 0;           // nautical miles
  double Bearing = 0;         // degrees true
  double ClosingVelocity = 0; // knots
  std::array<char, kIdTextSize> OriginID{};
  std::array<char, kIdTextSize> DestID{};
  char Status = 'V';
  char SteerDir = '?';
  char ArrivalStatus = 'V';
};

// Date and time with the local zone offset.
struct ZDABlock {
  int16_t Year = 0;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;
  uint8_t Day = 0;
  uint8_t Month = 0;
  int8_t ZoneHours = 0;
  int8_t ZoneMinutes = 0;
};

// Course and speed over ground.
struct VTGBlock {
  double TrueCourse = 0;
  double MagCourse = 0;
  double SpeedKn = 0;
  double SpeedKmh = 0;
};
