#pragma once
// The field catalogue: one fixed table of the fields the views show. A view names a field by
// its identifier (0 to kFieldCount - 1) and asks here for its short name, description, display
// text or numeric value for a record of the track; it never reads record members itself. New
// fields go at the end, so stored column sets keep their meaning.

#include "data_gps.h"
#include "filter.h"
#include "reference_match.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class GPSDataArray;

// Value types: the low byte of GPSFieldInfo::FieldType.
enum GPSFieldType : uint16_t {
  gftDouble = 0,
  gftInt = 1,
  gftValidity = 2,
  gftChar = 3,
  gftFixMode = 4,
  gftQuality = 5,
  gftSatInfo = 6,
  gftTime = 7,
  gftPRNList = 8,
  gftFlags = 9,
  gftFilter = 10, // the filter's verdict: its reason as text, its check as number
  gftComputed = 0x1000, // the value is computed from the record and its predecessor
};
constexpr uint16_t kValueTypeMask = 0x00FF;

constexpr int kFieldCount = 56;
constexpr double kNoFieldValue = -777; // the number that stands for no value

// The stored forms that share a C++ type get their own small types, so that a FieldValue's
// alternative index is its value type.
struct Validity {
  char Status;
};
struct FixMode {
  uint8_t Mode;
};
struct FixQuality {
  uint8_t Quality;
};
struct TimeValue {
  int64_t Ms;
};
struct SatList {
  std::vector<SatInfo> Sats;
};
struct SentenceFlags {
  uint16_t Bits;
};
using PRNList = std::array<uint16_t, kSatSlots>;

// A field's value, read from a record or computed; pointers refer into the record.
using FieldValue = std::variant<double, int32_t, Validity, char, FixMode, FixQuality,
                                SatList, TimeValue, const PRNList*, SentenceFlags, FilterVerdict>;
static_assert(std::is_same_v<std::variant_alternative_t<gftSatInfo, FieldValue>, SatList>);
static_assert(std::is_same_v<std::variant_alternative_t<gftFlags, FieldValue>, SentenceFlags>);
static_assert(std::is_same_v<std::variant_alternative_t<gftFilter, FieldValue>, FilterVerdict>);

// A record's satellites for a field reader: read from the track only when the field uses them.
class RecordSatellites {
public:
  RecordSatellites(const GPSDataArray& track, int index) : m_track(track), m_index(index) {}
  const std::vector<SatInfo>& List() const;

private:
  const GPSDataArray& m_track;
  int m_index;
  mutable std::optional<std::vector<SatInfo>> m_list;
};

// Reads a stored field's member; the record's satellites are given beside it.
using FieldReader = FieldValue (*)(const DataGPS& record, const RecordSatellites& satellites);
// Computes a field from the record and the track's record before it (null for the first), with
// the track's filter settings; writes a double, an int32 or a verdict and returns false when the
// value does not exist.
using FieldCompute = bool (*)(const DataGPS& record, const DataGPS* previous,
                              const FilterSettings& filter, FieldValue& value);

// Reads a field of the record's difference from the reference log the track holds; false when
// the value does not exist.
using ReferenceReader = bool (*)(const ReferenceDiff& diff, FieldValue& value);

// A field has exactly one of Member, Compute and Reference.
struct GPSFieldInfo {
  int16_t NeedFlags;  // sentence flags the record must all have for a value; 0 = none needed
  uint16_t FieldType; // value type, plus gftComputed
  FieldReader Member; // stored fields
  const char* ShortName;
  const char* Description;
  FieldCompute Compute; // computed fields
  ReferenceReader Reference = nullptr; // the reference fields: empty without a matched epoch
};

int FieldCount();
// The catalogue entry, or null outside 0..kFieldCount-1.
const GPSFieldInfo* FieldInfo(int field);
// Short name and description; "" outside 0..kFieldCount-1.
const char* FieldName(int field);
const char* FieldDescription(int field);
// The identifier of a field given as its number ("0" to "55") or its short name (in any
// case); -1 when the text names no field.
int FieldIdFromText(std::string_view text);

// The display text of the field for the track's record at index: "Inv field idx",
// "Inv data idx", "" when the record lacks a needed sentence or the value does not exist.
std::string GetFieldText(const GPSDataArray& track, int index, int field);
// The numeric value: kNoFieldValue for a field that is not numeric, a missing record or a
// value type without a number; 0 when the record lacks a needed sentence or a computed value
// does not exist.
double GetFieldValue(const GPSDataArray& track, int index, int field);
// The number of a numeric field for the record; none for a missing record, a field that is not
// numeric, or a record without the value (a missing sentence, a computed value that does not
// exist).
std::optional<double> FieldNumber(const GPSDataArray& track, int index, int field);
// True for every field except the satellite information, PRN list and flags fields.
bool IsNumericField(int field);
// True for a numeric field whose numbers are whole (counts, qualities, metres of the plane
// positions): all but the real-valued fields and the time.
bool IsWholeNumberField(int field);

// The display text and the number of a value of a value type (the low byte of FieldType):
// "Inv type" and kNoFieldValue when the value type is unknown or the value is not of it.
std::string FieldValueText(int valueType, const FieldValue& value);
double FieldValueNumber(int valueType, const FieldValue& value);
