/*
 * Holds the fixed table of display fields and answers a view's questions about a field, given its
 * index and a record of the track. Each entry gets its value in one of three ways. A reader takes
 * stored record members, with the record's satellites fetched lazily through RecordSatellites. A
 * compute function takes the record, the track's previous record and the filter settings. A
 * reference reader takes the record's difference from the reference. ReadValue picks among them
 * once every sentence in NeedFlags is present. TextOf or NumberOf then turns the FieldValue into
 * text or a number through std::visit, after the variant's alternative index is checked against
 * the entry's value type.
 */
#include "field_catalogue.h"

#include "derived_values.h"
#include "gps_data_array.h"
#include "satellite_counts.h"
#include "satellite_names.h"
#include "support/text.h"
#include "time_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// ListText cuts longer lists to this many characters, even in the middle of a name.
constexpr size_t kListTextMax = 260; // satellite, PRN and flag lists end here

using Record = const DataGPS&;
using Previous = const DataGPS*;
using Sats = const RecordSatellites&;
using Filter = const FilterSettings&;

// Writes the value only when the optional holds one and reports whether it did, so a compute entry
// returns false for a missing value.
template <typename T> bool Assign(FieldValue& value, const std::optional<T>& result)
{
  if (result)
    value = *result;
  return result.has_value();
}

constexpr uint16_t kComputedDouble = gftComputed | gftDouble;
constexpr uint16_t kComputedInt = gftComputed | gftInt;
// Kept as int16_t to match GPSFieldInfo::NeedFlags; a field with this mask is empty unless the
// record has both sentences.
constexpr int16_t kGGAAndRMC = GPS_GGA | GPS_RMC;
constexpr int16_t kGSVAndGSA = GPS_GSV | GPS_GSA; // "used" marks come from the GSA lists

// Only the up axis needs a height in the difference; East and North are given whenever a
// difference exists. Each axis gets its own instance for the Ref dE, dN and dU entries.
template <double EnuVector::*Axis> bool RefDelta(const ReferenceDiff& diff, FieldValue& value)
{
  if (Axis == &EnuVector::U && !diff.HasHeight)
    return false;
  value = diff.Delta.*Axis;
  return true;
}

// System indexes the InView counts; the GPS, GLONASS, Galileo and BeiDou view entries each use
// their own instance.
template <uint8_t System> FieldValue InViewOf(Record, Sats satellites)
{
  return static_cast<int32_t>(CountSatellites(satellites.List()).InView[System]);
}

// clang-format off
constexpr std::array<GPSFieldInfo, kFieldCount> kFields = {{
  {0, gftTime, [](Record r, Sats) -> FieldValue { return TimeValue{r.Time}; },
   "Time", "Data packet time", nullptr},
  {0, gftFlags, [](Record r, Sats) -> FieldValue { return SentenceFlags{r.Flags}; },
   "Valid", "Valid flags", nullptr},
  {GPS_GGA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GGA.Lat; },
   "GGA Lat", "Latitude", nullptr},
  {GPS_GGA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GGA.Lon; },
   "GGA Lon", "Longitude", nullptr},
  {GPS_GGA, gftQuality, [](Record r, Sats) -> FieldValue { return FixQuality{r.GGA.Quality}; },
   "GGA Qual", "Quality 0 = fix not available, 1 = GPS sps mode, 2 = Differential GPS, SPS mode, "
   "fix valid, 3 = GPS PPS mode, fix valid", nullptr},
  {GPS_GGA, gftInt, [](Record r, Sats) -> FieldValue { return r.GGA.SatsInUse; },
   "GGA nsats", "Num of Sats In Use", nullptr},
  {GPS_GGA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GGA.HDOP; },
   "GGA HDOP", "GGA HDOP", nullptr},
  {GPS_GGA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GGA.Altitude; },
   "GGA Alt", "Altitude: mean-sea-level (geoid) meters", nullptr},
  {GPS_GSA, gftChar, [](Record r, Sats) -> FieldValue { return r.GSA.Mode; },
   "GSA Mode", "GSA Mode M = manual, A = automatic 2D/3D", nullptr},
  {GPS_GSA, gftFixMode, [](Record r, Sats) -> FieldValue { return FixMode{r.GSA.FixMode}; },
   "GSA FixM", "GSA Fix Mode 1 = fix not available, 2 = 2D, 3 = 3D", nullptr},
  {GPS_GSA, gftPRNList, [](Record r, Sats) -> FieldValue { return &r.GSA.PRN; },
   "GSA nsats", "GSA Sats In Solution", nullptr},
  {GPS_GSA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GSA.PDOP; },
   "GSA PDOP", "GSA PDOP", nullptr},
  {GPS_GSA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GSA.HDOP; },
   "GSA HDOP", "GSA HDOP", nullptr},
  {GPS_GSA, gftDouble, [](Record r, Sats) -> FieldValue { return r.GSA.VDOP; },
   "GSA VDOP", "GSA VDOP", nullptr},
  {GPS_GSV, gftSatInfo, [](Record, Sats s) -> FieldValue { return SatList{s.List()}; },
   "GSV SatInfo", "Sattelites information", nullptr},
  {GPS_RMC, gftValidity, [](Record r, Sats) -> FieldValue { return Validity{r.RMC.Status}; },
   "RMC Valid", "RMC Valid A = Data valid, V = navigation rx warning", nullptr},
  {GPS_RMC, gftDouble, [](Record r, Sats) -> FieldValue { return r.RMC.Lat; },
   "RMC Lat", "RMC Latitude", nullptr},
  {GPS_RMC, gftDouble, [](Record r, Sats) -> FieldValue { return r.RMC.Lon; },
   "RMC Lon", "RMC Longitude", nullptr},
  {GPS_RMC, gftDouble, [](Record r, Sats) -> FieldValue { return r.RMC.SpeedKn; },
   "RMS SpdKn", "RMC speed over ground, knots", nullptr},
  {GPS_RMC, gftDouble, [](Record r, Sats) -> FieldValue { return r.RMC.Course; },
   "RMC Cource", "RMC course over ground, degrees true", nullptr},
  {GPS_RMC, gftDouble, [](Record r, Sats) -> FieldValue { return r.RMC.MagVar; },
   "RMS MVari", "magnitic variation, degrees East(+)/West(-)", nullptr},
  {GPS_VTG, gftDouble, [](Record r, Sats) -> FieldValue { return r.VTG.TrueCourse; },
   "VTG ICourse", "VTG ist course", nullptr},
  {GPS_VTG, gftDouble, [](Record r, Sats) -> FieldValue { return r.VTG.MagCourse; },
   "VTG MCourse", "VTG magn course", nullptr},
  {GPS_VTG, gftDouble, [](Record r, Sats) -> FieldValue { return r.VTG.SpeedKn; },
   "VTG SpdKn", "VTG speed in knots", nullptr},
  {GPS_VTG, gftDouble, [](Record r, Sats) -> FieldValue { return r.VTG.SpeedKmh; },
   "VTG SpdKm", "VTG speed in km/h", nullptr},
  {kGGAAndRMC, kComputedDouble, nullptr, "v LatDiff", "RMC/GGA lat difference",
   [](Record r, Previous, Filter, FieldValue& v) { v = LatDiff(r); return true; }},
  {kGGAAndRMC, kComputedDouble, nullptr, "v LonDiff", "RMC/GGA lon difference",
   [](Record r, Previous, Filter, FieldValue& v) { v = LonDiff(r); return true; }},
  {GPS_GGA, kComputedDouble, nullptr, "v Lat+", "GGA lat move from last pos",
   [](Record r, Previous p, Filter, FieldValue& v) { v = LatMove(r, p); return true; }},
  {GPS_GGA, kComputedDouble, nullptr, "v Lon+", "GGA lon move from last pos",
   [](Record r, Previous p, Filter, FieldValue& v) { v = LonMove(r, p); return true; }},
  {GPS_GGA, gftInt, [](Record r, Sats) -> FieldValue { return r.GGA.Northing; },
   "GGA n", "GGA northing", nullptr},
  {GPS_GGA, gftInt, [](Record r, Sats) -> FieldValue { return r.GGA.Easting; },
   "GGA e", "GGA easting", nullptr},
  {GPS_RMC, gftInt, [](Record r, Sats) -> FieldValue { return r.RMC.Northing; },
   "RMC n", "RMC northing", nullptr},
  {GPS_RMC, gftInt, [](Record r, Sats) -> FieldValue { return r.RMC.Easting; },
   "RMC e", "RMC easting", nullptr},
  {0, kComputedDouble, nullptr, "v Spd+", "VTG or RMC speed increment",
   [](Record r, Previous p, Filter, FieldValue& v) { return Assign(v, SpeedIncrement(r, p)); }},
  {GPS_GGA, kComputedInt, nullptr, "v GGA +", "GGA distance",
   [](Record r, Previous p, Filter, FieldValue& v) { return Assign(v, GGAStep(r, p)); }},
  {GPS_RMC, kComputedInt, nullptr, "v RMC +", "RMC distance",
   [](Record r, Previous p, Filter, FieldValue& v) { return Assign(v, RMCStep(r, p)); }},
  {GPS_RMC, kComputedDouble, nullptr, "RMC SpdKm", "RMC speed in km\\h",
   [](Record r, Previous, Filter, FieldValue& v) { v = RMCSpeedKmh(r); return true; }},
  {GPS_RMC, kComputedDouble, nullptr, "RMC SpdM", "RMC speed in m\\s",
   [](Record r, Previous, Filter, FieldValue& v) { v = RMCSpeedMs(r); return true; }},
  {GPS_RMC, kComputedDouble, nullptr, "RMC Spd+", "RMC speed increment",
   [](Record r, Previous p, Filter, FieldValue& v) { return Assign(v, RMCSpeedIncrement(r, p)); }},
  {kGGAAndRMC, kComputedInt, nullptr, "N Diff", "GGA/RMC north difference",
   [](Record r, Previous, Filter, FieldValue& v) { v = NorthDiff(r); return true; }},
  {kGGAAndRMC, kComputedInt, nullptr, "E Diff", "GGA/RMC easting difference",
   [](Record r, Previous, Filter, FieldValue& v) { v = EastDiff(r); return true; }},
  {0, gftComputed | gftFilter, nullptr, "Filter", "Filter check the record fails; empty when good",
   [](Record r, Previous p, Filter f, FieldValue& v) { v = CheckRecord(r, f, p); return true; }},
  {GPS_GSV, gftInt, [](Record r, Sats) -> FieldValue { return r.GSV.SatsInView; },
   "Sats view", "Satellites in view, all systems", nullptr},
  {kGSVAndGSA, gftInt, [](Record, Sats s) -> FieldValue { return CountSatellites(s.List()).TotalUsed; },
   "Sats used", "Satellites in view used in the fix", nullptr},
  {GPS_GSV, gftInt, InViewOf<gnssGPS>, "GPS view", "GPS satellites in view", nullptr},
  {GPS_GSV, gftInt, InViewOf<gnssGLONASS>, "GLONASS view", "GLONASS satellites in view", nullptr},
  {GPS_GSV, gftInt, InViewOf<gnssGalileo>, "Galileo view", "Galileo satellites in view", nullptr},
  {GPS_GSV, gftInt, InViewOf<gnssBeiDou>, "BeiDou view", "BeiDou satellites in view", nullptr},
  {GPS_GSV, gftInt, [](Record, Sats s) -> FieldValue { return CountSatellites(s.List()).OtherInView(); },
   "Other view", "Satellites of other systems in view (QZSS, NavIC, SBAS, unknown)", nullptr},
  {kGSVAndGSA, gftDouble, [](Record, Sats s) -> FieldValue { return CountSatellites(s.List()).MeanUsedSNR; },
   "SNR used", "Mean SNR of the used satellites, dB-Hz (0 = none tracked)", nullptr},
  {GPS_GSV, gftInt, [](Record, Sats s) -> FieldValue { return CountSatellites(s.List()).MaxSNR; },
   "SNR max", "Strongest SNR of the satellites in view, dB-Hz", nullptr},
  {0, gftDouble, nullptr, "Ref dE", "East of the reference position at the record's time, metres",
   nullptr, RefDelta<&EnuVector::E>},
  {0, gftDouble, nullptr, "Ref dN", "North of the reference position at the record's time, metres",
   nullptr, RefDelta<&EnuVector::N>},
  {0, gftDouble, nullptr, "Ref dU", "Above the reference position at the record's time, metres",
   nullptr, RefDelta<&EnuVector::U>},
  {0, gftDouble, nullptr, "Ref dH", "Horizontal distance from the reference position, metres",
   nullptr, [](const ReferenceDiff& d, FieldValue& v) { v = std::hypot(d.Delta.E, d.Delta.N); return true; }},
  {0, gftQuality, nullptr, "Ref quality", "Fix quality of the reference at the record's time",
   nullptr, [](const ReferenceDiff& d, FieldValue& v) { v = FixQuality{d.Quality}; return d.Quality != kNoQuality; }},
}};
// clang-format on

int ValueType(const GPSFieldInfo& info)
{
  // Drops the gftComputed bit: kComputedDouble (0x1000) gives gftDouble 0, and gftComputed |
  // gftFilter gives 10.
  return info.FieldType & kValueTypeMask;
}

bool HasNeededSentences(const DataGPS& record, const GPSFieldInfo& info)
{
  // Every needed flag must be present, not just one of them; NeedFlags 0 always passes.
  return (record.Flags & info.NeedFlags) == info.NeedFlags;
}

std::string ListText(std::string text)
{
  if (text.size() > kListTextMax)
    text.resize(kListTextMax);
  return text;
}

// The display text of each stored form.
struct TextOf {
  // Six decimals are always shown: 51.5 becomes "51.500000".
  std::string operator()(double value) const { return FormatText("%3.6lf", value); }
  std::string operator()(int32_t value) const { return FormatText("%d", value); }
  std::string operator()(Validity value) const
  {
    if (value.Status == 'A')
      return "Valid";
    if (value.Status == 'V')
      return "Warning";
    // Any other status shows as its hex code: 'X' becomes "Unk: 58".
    return FormatText("Unk: %02X", static_cast<unsigned char>(value.Status));
  }
  // A zero character shows as an empty text.
  std::string operator()(char value) const { return value != 0 ? std::string(1, value) : ""; }
  std::string operator()(FixMode value) const
  {
    // Indexed by mode, so modes 1, 2 and 3 give NF, 2d and 3d; the range check keeps slot 0 from
    // being read.
    static constexpr const char* kTexts[] = {nullptr, "NF", "2d", "3d"};
    if (value.Mode >= 1 && value.Mode <= 3)
      return kTexts[value.Mode];
    return FormatText("Unk: %d", value.Mode);
  }
  std::string operator()(FixQuality value) const
  {
    static constexpr const char* kTexts[] = {"NF",    "F",     "F sps", "F pps",
                                             "F rtk", "F flt", "F drm"};
    // Quality 7 or above falls past the table and shows as "Unk: 7".
    if (value.Quality < std::ssize(kTexts) && kTexts[value.Quality] != nullptr)
      return kTexts[value.Quality];
    return FormatText("Unk: %d", value.Quality);
  }
  std::string operator()(const SatList& sats) const
  {
    // Every used satellite is noted before any name is asked for, so Name sees the whole set. Only
    // used satellites are listed, each followed by its SNR in brackets.
    SatelliteNaming naming;
    for (const SatInfo& sat : sats.Sats)
      if (sat.Used)
        naming.Note(sat.PRN, sat.System);
    std::string text;
    for (const SatInfo& sat : sats.Sats)
      if (sat.Used)
        text += FormatText("%s[%d] ", naming.Name(sat.PRN, sat.System).c_str(), sat.SNR);
    return ListText(std::move(text));
  }
  std::string operator()(TimeValue value) const { return TimeText(value.Ms); }
  std::string operator()(const PRNList* prns) const
  {
    // The first zero slot ends the list, so {5, 12, 0, 7} names two satellites. With no zero, find
    // returns end and every slot is named.
    const auto used = std::span(*prns).first(static_cast<size_t>(
        std::find(prns->begin(), prns->end(), 0) - prns->begin()));
    SatelliteNaming naming;
    for (const uint16_t slot : used)
      naming.Note(SlotPRN(slot), SlotSystem(slot));
    std::string text;
    for (const uint16_t slot : used)
      text += naming.Name(SlotPRN(slot), SlotSystem(slot)) + ' ';
    return ListText(std::move(text));
  }
  std::string operator()(SentenceFlags value) const
  {
    static constexpr std::pair<uint16_t, const char*> kListed[] = {{GPS_GGA, "GGA "},
                                                                   {GPS_GSA, "GSA "},
                                                                   {GPS_GSV, "GSV "},
                                                                   {GPS_RMC, "RMC "},
                                                                   {GPS_VTG, "VTG "}};
    std::string text;
    // Names appear in this fixed order whatever the bits are, and flags not in the table are never
    // listed.
    for (const auto& [flag, name] : kListed)
      if (value.Bits & flag)
        text += name;
    return ListText(std::move(text));
  }
  std::string operator()(const FilterVerdict& verdict) const { return FilterReasonText(verdict); }
};

// The number of each stored form; the lists have none.
struct NumberOf {
  double operator()(double value) const { return value; }
  double operator()(int32_t value) const { return value; }
  double operator()(Validity value) const
  {
    // 'A' plots at 100 and 'V' at 0; any other status has no number.
    return value.Status == 'A' ? 100 : value.Status == 'V' ? 0 : kNoFieldValue;
  }
  double operator()(char value) const
  {
    // The GSA mode character: 'A' gives 5 and 'M' gives 10; a zero or other character has no
    // number.
    return value == 'A' ? 5 : value == 'M' ? 10 : kNoFieldValue;
  }
  double operator()(FixMode value) const
  {
    // Modes 1, 2 and 3 scale to 0, 50 and 100.
    return value.Mode >= 1 && value.Mode <= 3 ? (value.Mode - 1) * 50.0 : kNoFieldValue;
  }
  double operator()(FixQuality value) const
  {
    const uint8_t quality = value.Quality;
    // Qualities 0 to 6 scale by 100, so quality 4 gives 400; higher ones have no number.
    return quality <= 6 ? quality * 100.0 : kNoFieldValue;
  }
  // Seconds, with the fraction.
  double operator()(TimeValue value) const
  {
    // 80,719,500 ms gives 80719.5.
    return static_cast<double>(value.Ms) / static_cast<double>(kMsPerSecond);
  }
  double operator()(const SatList&) const { return kNoFieldValue; }
  double operator()(const PRNList*) const { return kNoFieldValue; }
  double operator()(SentenceFlags) const { return kNoFieldValue; }
  double operator()(const FilterVerdict& verdict) const
  {
    // The failing check's enumerator value, so each kind of failure plots at its own level.
    return static_cast<double>(verdict.Check);
  }
};

bool IsValueOfType(int valueType, const FieldValue& value)
{
  // This works because FieldValue's alternatives are in GPSFieldType order, which the header's
  // static_asserts pin for three of them. An unknown type such as 11 matches no index, since the
  // variant has eleven alternatives (0 to 10).
  return static_cast<size_t>(valueType) == value.index();
}

// The field's value for the track's record at index; false when it does not exist.
bool ReadValue(const GPSDataArray& track, int index, const GPSFieldInfo& info, FieldValue& value)
{
  // Callers have already checked that Record(index) is non-null. Reference entries are tried
  // first, then member readers; only entries with neither reach Compute.
  const DataGPS& record = *track.Record(index);
  if (info.Reference != nullptr) {
    const ReferenceDiff* diff = track.ReferenceDiffAt(index);
    // No difference for this record leaves the field without a value.
    return diff != nullptr && info.Reference(*diff, value);
  }
  if (info.Member != nullptr) {
    value = info.Member(record, RecordSatellites(track, index));
    return true;
  }
  // The previous record is whatever track.Record(index - 1) returns for this index.
  return info.Compute(record, track.Record(index - 1), track.Filter(), value);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  // Texts of different lengths never match. tolower gets the characters as unsigned char, so bytes
  // above 127 stay valid arguments.
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

int FieldCount()
{
  return kFieldCount;
}

const std::vector<SatInfo>& RecordSatellites::List() const
{
  // The list is fetched on first use and kept, so a field that reads it twice fetches it once.
  // m_list is mutable so this const method can fill it.
  if (!m_list)
    m_list = m_track.Satellites(m_index);
  return *m_list;
}

const GPSFieldInfo* FieldInfo(int field)
{
  return field >= 0 && field < kFieldCount ? &kFields[field] : nullptr;
}

const char* FieldName(int field)
{
  const GPSFieldInfo* info = FieldInfo(field);
  return info != nullptr ? info->ShortName : "";
}

const char* FieldDescription(int field)
{
  const GPSFieldInfo* info = FieldInfo(field);
  return info != nullptr ? info->Description : "";
}

int FieldIdFromText(std::string_view text)
{
  int number = -1;
  const char* end = text.data() + text.size();
  // A text that parses entirely as a number is taken as an identifier: "12" gives 12, while "99"
  // and "-3" give -1. Text such as "12a" or "" falls through to the name search.
  const auto [last, error] = std::from_chars(text.data(), end, number);
  if (!text.empty() && error == std::errc() && last == end)
    return FieldInfo(number) != nullptr ? number : -1;
  // Returns the first entry whose short name matches in any case, so "gga lat" gives 2.
  const auto named = std::ranges::find_if(
      kFields, [&](const GPSFieldInfo& info) { return EqualsIgnoringCase(info.ShortName, text); });
  return named != kFields.end() ? static_cast<int>(named - kFields.begin()) : -1;
}

std::string GetFieldText(const GPSDataArray& track, int index, int field)
{
  const GPSFieldInfo* info = FieldInfo(field);
  if (info == nullptr)
    return "Inv field idx";
  const DataGPS* record = track.Record(index);
  if (record == nullptr)
    return "Inv data idx";
  FieldValue value;
  // A missing sentence and a value that does not exist both give empty text.
  if (!HasNeededSentences(*record, *info) || !ReadValue(track, index, *info, value))
    return "";
  return FieldValueText(ValueType(*info), value);
}

double GetFieldValue(const GPSDataArray& track, int index, int field)
{
  // A missing value comes out as 0 here, not kNoFieldValue; FieldNumber keeps those cases apart
  // with nullopt.
  if (!IsNumericField(field) || track.Record(index) == nullptr)
    return kNoFieldValue;
  return FieldNumber(track, index, field).value_or(0);
}

std::optional<double> FieldNumber(const GPSDataArray& track, int index, int field)
{
  const DataGPS* record = track.Record(index);
  if (!IsNumericField(field) || record == nullptr)
    return std::nullopt;
  const GPSFieldInfo& info = kFields[field];
  FieldValue value;
  if (!HasNeededSentences(*record, info) || !ReadValue(track, index, info, value))
    return std::nullopt;
  // A value with no number, such as a validity status other than 'A' or 'V', still gives
  // kNoFieldValue.
  return FieldValueNumber(ValueType(info), value);
}

bool IsNumericField(int field)
{
  const GPSFieldInfo* info = FieldInfo(field);
  if (info == nullptr)
    return false;
  const int valueType = ValueType(*info);
  // Only the three list-like value types are excluded. Validity, character, mode, quality, time
  // and filter fields count as numeric.
  return valueType != gftSatInfo && valueType != gftPRNList && valueType != gftFlags;
}

bool IsWholeNumberField(int field)
{
  if (!IsNumericField(field))
    return false;
  const int valueType = ValueType(kFields[field]);
  // Only double and time values can be fractional; ints, qualities, modes, characters, validity
  // and filter checks are whole.
  return valueType != gftDouble && valueType != gftTime;
}

std::string FieldValueText(int valueType, const FieldValue& value)
{
  // A value whose alternative differs from the type gives "Inv type" rather than being visited.
  return IsValueOfType(valueType, value) ? std::visit(TextOf{}, value) : "Inv type";
}

double FieldValueNumber(int valueType, const FieldValue& value)
{
  // Numbers follow the same check, with kNoFieldValue for a mismatch.
  return IsValueOfType(valueType, value) ? std::visit(NumberOf{}, value) : kNoFieldValue;
}
