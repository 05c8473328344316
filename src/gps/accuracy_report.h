#pragma once
// How accurate the receiver was: the accuracy figures of a track's records against the mean
// position, a reference point or a matched reference log, with the points a scatter plot draws.
// The accuracy window and `trackel-cli stats` both show what ComputeAccuracy returns.
//
// Besides the figures of accuracy_stats.h:
// - mean position: the mean latitude, longitude and height of the records used (height over
//   the records with one: GGA's altitude plus geoid separation).
// - availability: the records with a fix (a usable position) over the epochs expected from
//   the log's own epoch interval (the median step between record times) over its time span, so
//   gaps count as missing epochs.
// - time to first fix: from the log's first record to its first record used (its first good
//   fix by default). NMEA carries no power-on mark, so the receiver's own start is unknown.
// - quality shares: every record of the log by its GGA fix quality.

#include "accuracy_stats.h"
#include "enu.h"
#include "filter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GPSDataArray;

constexpr int kFixQualities = 9; // GGA fix qualities 0 to 8

// "invalid", "gps", "dgps", "pps", "rtk_fixed", "rtk_float", "estimated", "manual",
// "simulation"; "no_gga" for kNoQuality, "unknown" for any other.
const char* QualityName(uint8_t quality);
// A set of GGA fix qualities (bit q for quality q) from a comma-separated list of names or
// numbers 0 to 8; none when an item names no quality or the list is empty.
std::optional<uint16_t> ParseQualityList(std::string_view list);

enum class RecordChoice : uint8_t {
  Good, // the records the filter passes
  All,  // every record with a usable position
};

enum class ReferenceKind : uint8_t {
  Mean,  // the mean position of the records used
  Point, // AccuracyOptions::Point
  Log,   // the reference log matched to the track (GPSDataArray::SetReference)
};

struct AccuracyOptions {
  RecordChoice Records = RecordChoice::Good;
  // Only records with GGA and one of these qualities (bit q for quality q); none = every record.
  std::optional<uint16_t> Qualities;
  ReferenceKind Reference = ReferenceKind::Mean;
  GeodeticPosition Point; // the reference point, for ReferenceKind::Point
  bool PointHasHeight = false;
};

struct QualityShare {
  uint8_t Quality = 0; // kNoQuality for the records without GGA
  int Records = 0;
  double Share = 0;    // of every record of the log
};

struct AccuracyReport {
  FigureSet Figures;
  // By quality number, the records without GGA last; qualities no record has are left out.
  std::vector<QualityShare> Qualities;
  // The records used, in track order: east/north/up metres from the origin (the mean position
  // or the point), or with a reference log each record's difference from its matched epoch
  // (the reference then lies at 0, 0).
  std::vector<EnuSample> Samples;
  std::optional<GeodeticPosition> Origin; // none with a reference log
  std::string ReferenceNote;              // e.g. kNoReferenceInSpan; "" when all is well
  std::optional<int64_t> EpochIntervalMs; // what the availability expected
  int ExpectedEpochs = 0;

  const Figure& Get(AccuracyFigure figure) const { return Figures[static_cast<size_t>(figure)]; }
};

AccuracyReport ComputeAccuracy(const GPSDataArray& track, const FilterSettings& filter,
                               const AccuracyOptions& options);

// One line of the figures' table, as the window and `trackel-cli stats` show it.
struct FigureRow {
  std::string Label;
  std::string Value;  // "0.512 m", "98.5 %", a time as the views show times; "-" when missing
  std::string Reason; // why the value is missing; "" otherwise
};
// Every figure (the matched counts only with a reference log), then "Fix quality" with the
// shares ("gps 90.0 %, dgps 10.0 %").
std::vector<FigureRow> FigureRows(const AccuracyReport& report, bool withReferenceLog);
std::string QualitySharesText(const std::vector<QualityShare>& shares);
// The rows as tab-separated lines (label, value, reason): the window's Copy figures.
std::string FigureRowsTsv(const std::vector<FigureRow>& rows);

inline constexpr const char* kTimeToFirstFixNote =
    "Time to first fix counts from the log's first record: NMEA has no power-on mark.";
