#pragma once
// The filter: whether a record's fix is good enough and consistent with itself and with the
// record before it, and the distances and speed increments it is built from. Nothing is
// stored in the records: views ask record by record with the current settings.

#include "data_gps.h"

#include <cstdint>
#include <optional>
#include <string>

struct FilterSettings {
  double MaxDOP = 4.9;        // upper limit for every DOP value of a record
  bool CheckMoveDiff = true;  // check the GGA/RMC plane position difference of one record
  int32_t MaxMoveDiff = 10;   // its limit in metres, per coordinate
  bool CheckSpeedInc = false; // check the speed increment from the previous record
  double MaxSpeedInc = 1.5;   // its limit in m/s per second
  bool CheckPrevDiff = false; // check that GGA and RMC report the same step from the previous record
  int32_t MaxPrevDiff = 10;   // its limit in metres
};

// The checks of the filter, in the order it makes them; FilterCheck::None for a good record.
// The numbers are the values of the "Filter" field, so they keep their meaning.
enum class FilterCheck : uint8_t {
  None = 0,
  NoPosition = 1,    // neither GGA nor RMC, or a position sentence's place not usable
  Quality = 2,       // GGA fix quality not a fix
  FixedHDOP = 3,     // GGA HDOP above the quality test's own limit
  GSAFix = 4,        // GSA says no fix
  FixedGSADOP = 5,   // a GSA DOP above the quality test's own limit
  GSASats = 6,       // fewer than 3 satellites in the solution
  GSVSats = 7,       // fewer than 3 satellites in view
  RMCStatus = 8,     // RMC status not valid
  GGASats = 9,       // fewer than 3 satellites in use (GGA's count or the GSA lists')
  HDOP = 10,         // GGA HDOP above MaxDOP
  GSADOP = 11,       // a GSA DOP above MaxDOP
  MoveDiff = 12,     // GGA and RMC positions apart
  SpeedInc = 13,     // speed changed too fast since the previous record
  PrevDiff = 14,     // GGA and RMC steps from the previous record differ
};
constexpr int kFilterChecks = 15;

// What the filter found: the first failing check with the values it compared.
struct FilterVerdict {
  FilterCheck Check = FilterCheck::None;
  double Value = 0;   // what the record had (quality, DOP, metres, m/s)
  double Limit = 0;   // what it may have
  double Seconds = 0; // the time from the previous record, for the speed increment
  char Name = 0;      // which DOP ('P', 'H', 'V') or the RMC status letter

  bool IsGood() const { return Check == FilterCheck::None; }
};

// The summary groups of the checks, as the filter's summary line counts them.
enum class FilterGroup : uint8_t { Good, NoFix, DOP, MoveDiff, SpeedInc, PrevDiff };
FilterGroup GroupOf(FilterCheck check);
// "no fix", "DOP", "GGA/RMC", "speed", "previous"; "good" for FilterGroup::Good.
const char* FilterGroupName(FilterGroup group);

// The record has a usable position: every position sentence it has is usable, and it has one.
// A sentence's position is usable when it is a fix (RMC status A, GGA quality not 0) at a place
// that is not (0, 0) degrees and has a plane position.
bool HasPosition(const DataGPS& record);
// The fixed quality test.
bool PassesQuality(const DataGPS& record);
// The filter; previous may be null. Every test of a sentence's values applies only to a record
// that has the sentence. IsGoodRecord is CheckRecord(...).IsGood(): the two never disagree. A
// good record has a position (HasPosition) and GGA or RMC, so the path shows every good record
// of its type and the summary counts as good what the path takes.
FilterVerdict CheckRecord(const DataGPS& record, const FilterSettings& settings,
                          const DataGPS* previous);
bool IsGoodRecord(const DataGPS& record, const FilterSettings& settings, const DataGPS* previous);
// "no fix (quality 0)", "HDOP 6.20 > 4.90", "GGA/RMC 14 m apart > 10 m"...; "" for a good record.
std::string FilterReasonText(const FilterVerdict& verdict);

// Metres between the GGA (RMC) plane positions of two records; -1 when either lacks the sentence.
int32_t GGADistance(const DataGPS& from, const DataGPS& to);
int32_t RMCDistance(const DataGPS& from, const DataGPS& to);

// The program's knots-to-km/h factor (not 1.852), shared by the filter and the derived values.
constexpr double kKnotsToKmh = 1.84640522875817;

inline double KnotsToKmh(double knots)
{
  return knots * kKnotsToKmh;
}

inline double KmhToMs(double kmh)
{
  return kmh * (1.0 / 3600) * 1000;
}

// The speed increment from one record to a later one, in m/s per second: from the VTG speeds
// when both records have VTG, else from the RMC speeds when both have RMC, else none. The time
// difference must not be 0; a negative one gives a negative increment.
std::optional<double> SpeedIncrementFrom(const DataGPS& from, const DataGPS& to);
// The same from the RMC speeds alone; none unless both records have RMC.
std::optional<double> RMCSpeedIncrementFrom(const DataGPS& from, const DataGPS& to);
