/*
 * Turns track records into path colours. A record's GGA fix quality falls into one of seven
 * classes, each with a name and a colour, or a numeric catalogue field's value is placed on an
 * eleven-point viridis scale. ParsePathColour and PathColourText turn a colouring into text and
 * back. For a field colouring, a caller takes FieldRange over the indexes drawn and passes that
 * range to ListShades, which gives one byte per index. QualityColour or FieldShadeColour then
 * turns each byte back into a colour. A shade is either the quality class's number, or 0 to 254
 * along viridis with 255 for no value.
 */
#include "path_colour.h"

#include "field_catalogue.h"
#include "gps_data_array.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The rows of kQualities must stay in QualityClass order, because QualityClassName and
// QualityColour index the table by the enum's number.
struct QualityInfo {
  const char* Name;
  Rgb Colour;
};

// Indexed by QualityClass.
constexpr QualityInfo kQualities[kQualityClasses] = {
    {"RTK fixed", {0, 158, 115}},   // bluish green
    {"RTK float", {86, 180, 233}},  // sky blue
    {"DGPS", {0, 114, 178}},        // blue
    {"Single", {230, 159, 0}},      // orange
    {"Estimated", {204, 121, 167}}, // reddish purple
    {"No fix", {213, 94, 0}},       // vermillion
    {"No GGA", {150, 150, 150}},
};

// Viridis at eleven even steps; the scale between them is close enough to straight.
constexpr Rgb kViridis[] = {{68, 1, 84},    {72, 36, 117},  {65, 68, 135},  {53, 95, 141},
                            {42, 120, 142}, {33, 145, 140}, {34, 168, 132}, {68, 191, 112},
                            {122, 209, 81}, {189, 223, 38}, {253, 231, 37}};
constexpr Rgb kNoValueColour = {150, 150, 150};

// Case-blind equality of the whole text. Texts of different lengths never match, so "Quality"
// matches "quality" but "qualityx" does not. Each char goes to tolower as unsigned char, which
// keeps bytes above 127 valid input.
bool IsNamed(std::string_view text, std::string_view name)
{
  return std::ranges::equal(text, name, [](unsigned char a, unsigned char b) {
    return std::tolower(a) == std::tolower(b);
  });
}

// The catalogue's number of a value that it has no number for is no value either.
std::optional<double> ColourValue(const GPSDataArray& track, int index, int field)
{
  const std::optional<double> value = FieldNumber(track, index, field);
  // A value equal to kNoFieldValue, NaN or infinite counts as none. It neither stretches
  // FieldRange nor gets a viridis shade.
  if (!value || *value == kNoFieldValue || !std::isfinite(*value))
    return std::nullopt;
  return value;
}

// An element whose record is gone (a track cleared but not yet announced) has no quality.
QualityClass QualityAt(const GPSDataArray& track, int index)
{
  const DataGPS* record = track.Record(index);
  return record != nullptr ? QualityClassOf(*record) : QualityClass::NoGGA;
}

uint8_t Blend(uint8_t from, uint8_t to, double part)
{
  // The difference is taken as int, so a falling channel works too: from 145 to 168 at part 0.5
  // gives 156.5, which rounds to 157.
  return static_cast<uint8_t>(std::lround(from + (to - from) * part));
}

} // namespace

std::optional<PathColour> ParsePathColour(std::string_view text)
{
  // The two keywords are tried before the catalogue, so they win over any field text equal to
  // them.
  if (IsNamed(text, "filter"))
    return PathColour{};
  if (IsNamed(text, "quality"))
    return PathColour{PathColour::Kind::Quality};
  const int field = FieldIdFromText(text);
  // Text the catalogue maps to a field that IsNumericField refuses gives no colouring at all.
  if (!IsNumericField(field))
    return std::nullopt;
  return PathColour{PathColour::Kind::Field, field};
}

std::string PathColourText(PathColour colour)
{
  switch (colour.By) {
  case PathColour::Kind::Quality:
    return "quality";
  case PathColour::Kind::Field:
    return FieldName(colour.Field);
  case PathColour::Kind::Filter:
    // Filter falls through to the shared return, which also answers for any Kind value outside the
    // three named ones.
    break;
  }
  return "filter";
}

QualityClass QualityClassOf(const DataGPS& record)
{
  // Without the GGA flag, GGA.Quality is not read at all.
  if ((record.Flags & GPS_GGA) == 0)
    return QualityClass::NoGGA;
  switch (record.GGA.Quality) {
  case 1:
  case 3:
    return QualityClass::Single;
  case 2:
    return QualityClass::DGPS;
  case 4:
    return QualityClass::RtkFixed;
  case 5:
    return QualityClass::RtkFloat;
  case 6:
    return QualityClass::Estimated;
  default:
    return QualityClass::NoFix;
  }
}

const char* QualityClassName(QualityClass quality)
{
  return kQualities[static_cast<size_t>(quality)].Name;
}

Rgb QualityColour(QualityClass quality)
{
  return kQualities[static_cast<size_t>(quality)].Colour;
}

std::array<int, kQualityClasses> CountQualities(const GPSDataArray& track,
                                                const std::vector<int>& indexes)
{
  std::array<int, kQualityClasses> counts = {};
  // A missing record counts as NoGGA, so the counts always add up to indexes.size().
  for (int index : indexes)
    ++counts[static_cast<size_t>(QualityAt(track, index))];
  return counts;
}

ValueRange FieldRange(const GPSDataArray& track, const std::vector<int>& indexes, int field)
{
  ValueRange range;
  for (int index : indexes) {
    const std::optional<double> value = ColourValue(track, index, field);
    if (!value)
      continue;
    // The first value seeds both ends. Without that, the default 0 would stay as a bound for
    // ranges that lie wholly above or below zero.
    range.Min = range.Count == 0 ? *value : std::min(range.Min, *value);
    range.Max = range.Count == 0 ? *value : std::max(range.Max, *value);
    ++range.Count;
  }
  return range;
}

Rgb ViridisColour(double t)
{
  constexpr int kSteps = static_cast<int>(std::size(kViridis)) - 1;
  // NaN is taken as 0, and t is clamped to 0..1. For t = 0.55: at = 5.5, step 5, part 0.5, halfway
  // between rows 5 and 6, giving {34, 157, 136}. For t = 1: at = 10, step is held to 9, and part 1
  // gives the last row exactly.
  const double at = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0) * kSteps;
  const int step = std::min(static_cast<int>(at), kSteps - 1);
  const double part = at - step;
  const Rgb& from = kViridis[step];
  const Rgb& to = kViridis[step + 1];
  return {Blend(from.R, to.R, part), Blend(from.G, to.G, part), Blend(from.B, to.B, part)};
}

// A range of one value puts every point in the scale's middle.
uint8_t ValueShade(double value, const ValueRange& range)
{
  const double span = range.Max - range.Min;
  // Over a range of 10 to 20, the value 15 gives t = 0.5 and shade 127. A zero span also gives
  // 127. The clamp keeps values outside the range at 0 to 254, so a value never takes
  // kNoValueShade.
  const double t = span > 0 ? (value - range.Min) / span : 0.5;
  return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0, 1.0) * (kViridisShades - 1)));
}

Rgb FieldShadeColour(uint8_t shade)
{
  // This is the inverse of ValueShade's scaling: shade 127 of 254 is t = 0.5.
  return shade == kNoValueShade ? kNoValueColour
                                : ViridisColour(static_cast<double>(shade) / (kViridisShades - 1));
}

std::vector<uint8_t> ListShades(const GPSDataArray& track, const std::vector<int>& indexes,
                                PathColour colour, const ValueRange& range)
{
  std::vector<uint8_t> shades;
  // The filter colouring needs no shades, so it gets an empty list without any reservation.
  if (colour.By == PathColour::Kind::Filter)
    return shades;
  shades.reserve(indexes.size());
  for (int index : indexes) {
    if (colour.By == PathColour::Kind::Quality) {
      // The class's enum number, 0 to 6, is the shade, so QualityColour reads it back directly.
      shades.push_back(static_cast<uint8_t>(QualityAt(track, index)));
    } else {
      const std::optional<double> value = ColourValue(track, index, colour.Field);
      shades.push_back(value ? ValueShade(*value, range) : kNoValueShade);
    }
  }
  return shades;
}
