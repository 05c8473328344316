#pragma once
// What colours the path besides the filter's two lists, without any drawing: a record's fix
// quality class and its colour, a field's range over the points drawn, and a value's place on
// viridis, a scale that reads the same in grey and to colour-blind eyes. Each point list gets a
// shade per element, an index into the palette of its colouring.

#include "path_points.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const Rgb&) const = default;
};

// The path's colouring: the filter's lists (navy and red), the fix quality, or a numeric field
// of the catalogue.
struct PathColour {
  enum class Kind : uint8_t { Filter, Quality, Field };
  Kind By = Kind::Filter;
  int Field = -1; // the catalogue's identifier, for Kind::Field
  bool operator==(const PathColour&) const = default;
};
// "filter", "quality" (in any case) or a numeric field's short name or number; none for any
// other text.
std::optional<PathColour> ParsePathColour(std::string_view text);
// "filter", "quality" or the field's short name: what ParsePathColour reads back.
std::string PathColourText(PathColour colour);

// GGA fix qualities in classes, best first. NoGGA: the record has no GGA, so no quality.
enum class QualityClass : uint8_t { RtkFixed, RtkFloat, DGPS, Single, Estimated, NoFix, NoGGA };
constexpr int kQualityClasses = 7;
// 4 RTK fixed, 5 RTK float, 2 DGPS, 1 and 3 (PPS) single, 6 estimated; 0, manual input (7),
// simulation (8) and unknown numbers no fix.
QualityClass QualityClassOf(const DataGPS& record);
// "RTK fixed", "RTK float", "DGPS", "Single", "Estimated", "No fix", "No GGA".
const char* QualityClassName(QualityClass quality);
// Okabe and Ito's palette for colour-blind readers, without its yellow (faint on white) and
// black (the marks'); grey for no GGA.
Rgb QualityColour(QualityClass quality);
// Records of each class among the indexes; an index without a record counts as no GGA.
std::array<int, kQualityClasses> CountQualities(const GPSDataArray& track,
                                                const std::vector<int>& indexes);

// The least and greatest value of a field over some records; Count records had a value.
struct ValueRange {
  double Min = 0;
  double Max = 0;
  int Count = 0;
};
// Over the records that have a value of the field (FieldNumber); Count 0 for none.
ValueRange FieldRange(const GPSDataArray& track, const std::vector<int>& indexes, int field);

// Viridis at t (0 to 1, clamped): dark purple through blue and green to yellow.
Rgb ViridisColour(double t);

// Shades of a field colouring: 0 to kViridisShades - 1 along viridis from the range's least value
// to its greatest; kNoValueShade for a record without a value.
constexpr int kViridisShades = 255;
constexpr uint8_t kNoValueShade = 255;
uint8_t ValueShade(double value, const ValueRange& range);
// The colour of a shade of a field colouring: grey for kNoValueShade.
Rgb FieldShadeColour(uint8_t shade);

// A shade per element of the list, for a quality or field colouring (the class's number, or
// ValueShade over the range); empty for the filter's colouring.
std::vector<uint8_t> ListShades(const GPSDataArray& track, const std::vector<int>& indexes,
                                PathColour colour, const ValueRange& range);
