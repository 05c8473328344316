// The field catalogue: names, the texts and numbers of every value type, and the fields of
// records in a track.

#include "nmea_test_util.h"

#include "gps/data_gps.h"
#include "gps/field_catalogue.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/satellite_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nmea_test::Sentence;

// Catalogue ids that these tests use. They must match the catalogue's order, for example GGA Qual
// is 4, as the names test also asserts. kGPSInView + 1 to + 3 reach the in-view fields of the next
// three systems.
enum Field {
  kTime = 0,
  kValid = 1,
  kGGALat = 2,
  kGGAQual = 4,
  kGSAPRNs = 10,
  kSatInfo = 14,
  kRMCValid = 15,
  kLatMove = 27,
  kSpeedInc = 33,
  kGGAStep = 34,
  kRMCStep = 35,
  kRMCSpeedKmh = 36,
  kNorthDiff = 39,
  kFilter = 41,
  kSatsInView = 42,
  kSatsUsed = 43,
  kGPSInView = 44,
  kOtherInView = 48,
  kMeanUsedSNR = 49,
  kMaxSNR = 50,
  kRefE = 51,
  kRefU = 53,
  kRefH = 54,
  kRefQuality = 55,
};

// Sentence bodies of one complete epoch at 12:35:19 on 23-03-2024: GGA, GSA, GSV, RMC, VTG and
// GLL.
const std::vector<std::string> kFullSecond = {
    "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
    "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
    "GPGSV,1,1,04,04,40,083,46,05,17,308,41,09,07,344,39,12,24,293,42",
    "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W",
    "GPVTG,084.4,T,,M,022.4,N,041.5,K",
    "GPGLL,4807.038,N,01131.000,E,123519,A",
};

class FieldCatalogueTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    // Here initialization is asserted, so a failed start stops the test before any field is read.
    ASSERT_TRUE(GeoEngineInitialize());
  }

  // The record of the bodies; its satellites go with every record added after it.
  DataGPS Parse(const std::vector<std::string>& bodies)
  {
    return nmea_test::ParseRecord(bodies, &m_satellites);
  }

  // Appends a record and returns its index.
  int Add(const DataGPS& record)
  {
    track.Append(record, m_satellites);
    // Append adds at the end, so the new record's index is the count minus one.
    return track.Count() - 1;
  }

  // Text and Value read one field of one record of track through the catalogue, including its
  // error texts for bad indices.
  std::string Text(int index, int field) const { return GetFieldText(track, index, field); }
  double Value(int index, int field) const { return GetFieldValue(track, index, field); }

  GPSDataArray track;
  // Filled by Parse and handed to Append with each record, so the satellites of the last parsed
  // epoch go with every later Add.
  std::vector<SatInfo> m_satellites;
};

TEST(FieldCatalogue, NamesAndDescriptionsKeepTheirExactTexts)
{
  struct Entry {
    int id;
    const char* name;
    const char* description;
  };
  // The names and descriptions are pinned character for character, so any edit to them in the
  // catalogue must be made here too.
  const Entry entries[] = {
      {0, "Time", "Data packet time"},
      {4, "GGA Qual",
       "Quality 0 = fix not available, 1 = GPS sps mode, 2 = Differential GPS, SPS mode, fix "
       "valid, 3 = GPS PPS mode, fix valid"},
      {14, "GSV SatInfo", "Sattelites information"},
      {18, "RMS SpdKn", "RMC speed over ground, knots"},
      {19, "RMC Cource", "RMC course over ground, degrees true"},
      {20, "RMS MVari", "magnitic variation, degrees East(+)/West(-)"},
      {21, "VTG ICourse", "VTG ist course"},
      {36, "RMC SpdKm", "RMC speed in km\\h"},
      {37, "RMC SpdM", "RMC speed in m\\s"},
      {40, "E Diff", "GGA/RMC easting difference"},
      {41, "Filter", "Filter check the record fails; empty when good"},
      {42, "Sats view", "Satellites in view, all systems"},
      {47, "BeiDou view", "BeiDou satellites in view"},
      {50, "SNR max", "Strongest SNR of the satellites in view, dB-Hz"},
      {51, "Ref dE", "East of the reference position at the record's time, metres"},
      {55, "Ref quality", "Fix quality of the reference at the record's time"},
  };
  // Ids run from 0 to 55.
  EXPECT_EQ(FieldCount(), 56);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.id);
    EXPECT_STREQ(FieldName(e.id), e.name);
    EXPECT_STREQ(FieldDescription(e.id), e.description);
  }
  // "RMC speed in km" is 15 characters long, so the one backslash written as "\\" sits at index
  // 15.
  EXPECT_EQ(std::string(FieldDescription(36)).find('\\'), 15u); // a backslash, not a slash
  // Ids past either end give empty strings instead of failing.
  EXPECT_STREQ(FieldName(56), "");
  EXPECT_STREQ(FieldDescription(-1), "");
}

// Checked at run time: a sanitizer build cannot compare the readers' addresses at compile time.
TEST(FieldCatalogue, EveryFieldHasOneReaderAndAValueTypeItCanGive)
{
  // Each field has one of three kinds: read from the reference, computed, or a stored member.
  // Exactly one of Reference, Compute and Member is set for each field, and its value type must be
  // one that kind can produce.
  for (int field = 0; field < FieldCount(); ++field) {
    SCOPED_TRACE("field " + std::to_string(field));
    const GPSFieldInfo* info = FieldInfo(field);
    ASSERT_NE(info, nullptr);
    const bool computed = (info->FieldType & gftComputed) != 0;
    const int valueType = info->FieldType & kValueTypeMask;
    if (info->Reference != nullptr) {
      EXPECT_FALSE(computed);
      EXPECT_TRUE(valueType == gftDouble || valueType == gftQuality);
      EXPECT_EQ(info->Member, nullptr);
      EXPECT_EQ(info->Compute, nullptr);
    } else if (computed) {
      EXPECT_TRUE(valueType == gftDouble || valueType == gftInt || valueType == gftFilter);
      EXPECT_NE(info->Compute, nullptr);
      EXPECT_EQ(info->Member, nullptr);
    } else {
      EXPECT_LE(valueType, gftFlags);
      EXPECT_NE(info->Member, nullptr);
      EXPECT_EQ(info->Compute, nullptr);
    }
    EXPECT_NE(info->ShortName, nullptr);
    EXPECT_NE(info->Description, nullptr);
  }
}

TEST(FieldCatalogue, FieldIdFromNumberOrShortName)
{
  // Digits are read as an id with a range check, and "7x" fails. Names match whole and ignore
  // case, so "gga lat" finds 2. A prefix such as "GGA" or a trailing space finds nothing.
  const std::pair<const char*, int> cases[] = {
      {"0", 0},       {"55", 55},     {"56", -1},       {"-1", -1},        {"", -1},
      {"ref dh", 54}, {"Ref quality", 55},
      {"7x", -1},     {"GGA Lat", 2}, {"gga lat", 2},   {"RMS SpdKn", 18}, {"v Spd+", 33},
      {"E Diff", 40}, {"GGA", -1},    {"GGA Lat ", -1}, {"N Diff", 39},  {"filter", 41},
  };
  for (const auto& [text, id] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FieldIdFromText(text), id);
  }
}

TEST(FieldCatalogue, NumericFields)
{
  for (int field = 0; field < FieldCount(); ++field) {
    SCOPED_TRACE(FieldName(field));
    // Only Valid, the GSA PRN list and SatInfo are lists of names, and every other field reads as
    // a number.
    const bool list = field == kValid || field == kGSAPRNs || field == kSatInfo;
    EXPECT_EQ(IsNumericField(field), !list);
  }
  EXPECT_FALSE(IsNumericField(-1));
  EXPECT_FALSE(IsNumericField(56));
}

// The graph ticks these by whole numbers.
TEST(FieldCatalogue, WholeNumberFields)
{
  const struct {
    const char* name;
    bool whole;
  } cases[] = {
      {"GGA nsats", true}, {"GGA Qual", true}, {"GSA FixM", true},  {"Sats used", true},
      {"SNR max", true},   {"v GGA +", true},  {"GGA HDOP", false}, {"SNR used", false},
      {"v Spd+", false},   {"Time", false},    {"Valid", false},    {"GSA nsats", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Looking fields up by name checks the names and the whole-number flag together. Time is
    // numeric but not whole.
    EXPECT_EQ(IsWholeNumberField(FieldIdFromText(c.name)), c.whole);
  }
  EXPECT_FALSE(IsWholeNumberField(-1));
}

TEST(FieldCatalogue, TextAndNumberOfEveryValueType)
{
  struct Case {
    int type;
    FieldValue value;
    const char* text;
    double number;
  };
  // The double type prints six decimals, and an unknown validity prints its byte as two hex
  // digits, so 'x' gives 78. Time values are milliseconds, shown as seconds: 1262347323250 gives
  // 1262347323.25 and the text keeps the ".25". Time 0 gives an empty text and 0. Of the flags
  // only the GGA, GSA, GSV, RMC and VTG names are printed, so RMB, ZDA and GLL add nothing.
  const Case cases[] = {
      {gftDouble, 3.25, "3.250000", 3.25},
      {gftDouble, -0.1234567, "-0.123457", -0.1234567},
      {gftDouble, 12345.5, "12345.500000", 12345.5},
      {gftInt, int32_t{-42}, "-42", -42},
      {gftValidity, Validity{'A'}, "Valid", 100},
      {gftValidity, Validity{'V'}, "Warning", 0},
      {gftValidity, Validity{'x'}, "Unk: 78", -777},
      {gftValidity, Validity{0}, "Unk: 00", -777},
      {gftValidity, Validity{'\xC3'}, "Unk: C3", -777},
      {gftChar, 'A', "A", 5},
      {gftChar, 'M', "M", 10},
      {gftChar, 'Z', "Z", -777},
      {gftChar, '\0', "", -777},
      {gftFixMode, FixMode{1}, "NF", 0},
      {gftFixMode, FixMode{2}, "2d", 50},
      {gftFixMode, FixMode{3}, "3d", 100},
      {gftFixMode, FixMode{0}, "Unk: 0", -777},
      {gftFixMode, FixMode{4}, "Unk: 4", -777},
      {gftQuality, FixQuality{0}, "NF", 0},
      {gftQuality, FixQuality{1}, "F", 100},
      {gftQuality, FixQuality{2}, "F sps", 200},
      {gftQuality, FixQuality{3}, "F pps", 300},
      {gftQuality, FixQuality{4}, "F rtk", 400},
      {gftQuality, FixQuality{5}, "F flt", 500},
      {gftQuality, FixQuality{6}, "F drm", 600},
      {gftQuality, FixQuality{7}, "Unk: 7", -777},
      {gftQuality, FixQuality{8}, "Unk: 8", -777},
      {gftTime, TimeValue{1262347323000}, "01-01-2010 12:02:03", 1262347323},
      {gftTime, TimeValue{1262347323250}, "01-01-2010 12:02:03.25", 1262347323.25},
      {gftTime, TimeValue{0}, "", 0},
      {gftFlags, SentenceFlags{GPS_GGA | GPS_RMC | GPS_GLL | GPS_RMB | GPS_ZDA}, "GGA RMC ", -777},
      {gftFlags, SentenceFlags{0xFF}, "GGA GSA GSV RMC VTG ", -777},
      {gftFlags, SentenceFlags{0}, "", -777},
  };
  nmea_test::SetZone("UTC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldValueText(c.type, c.value), c.text);
    EXPECT_EQ(FieldValueNumber(c.type, c.value), c.number);
  }
}

TEST(FieldCatalogue, PRNListEndsAtTheFirstEmptySlot)
{
  PRNList prns{};
  // A zero-initialized list prints as empty.
  EXPECT_EQ(FieldValueText(gftPRNList, &prns), "");
  prns[0] = 5;
  prns[1] = 17;
  prns[3] = 9;
  // The text stops at the zero in slot 2, so the 9 in slot 3 is not shown.
  EXPECT_EQ(FieldValueText(gftPRNList, &prns), "5 17 ");
  EXPECT_EQ(FieldValueNumber(gftPRNList, &prns), -777);
}

TEST(FieldCatalogue, SatelliteListShowsUsedEntriesInOrder)
{
  std::vector<SatInfo> sats(3);
  sats[0] = {.PRN = 12, .SNR = 40, .Used = 1};
  sats[1] = {.PRN = 14, .SNR = 30, .Used = 0};
  sats[2] = {.PRN = 3, .SNR = 0, .Used = 1};
  // PRN 14, with Used 0, is left out. The others keep their order, and an SNR of 0 is still
  // printed.
  EXPECT_EQ(FieldValueText(gftSatInfo, SatList{sats}), "12[40] 3[0] ");
  EXPECT_EQ(FieldValueNumber(gftSatInfo, SatList{sats}), -777);
}

TEST(FieldCatalogue, ListTextsEndAt260Characters)
{
  std::vector<SatInfo> sats(40);
  std::string full;
  for (int i = 0; i < 40; ++i) {
    sats[i] = {.PRN = static_cast<uint16_t>(1000 + i), .SNR = 99, .Used = 1};
    full += std::to_string(1000 + i) + "[99] ";
  }
  // Forty entries of nine characters, such as "1000[99] ", make 360, which the text cuts to its
  // first 260.
  ASSERT_EQ(full.size(), 40u * 9);
  EXPECT_EQ(FieldValueText(gftSatInfo, SatList{sats}), full.substr(0, 260));

  PRNList prns;
  prns.fill(UsedSlot(1000, gnssGalileo)); // "E1000 "
  // Thirty-six entries of six characters make 216, under the 260 limit, so nothing is cut.
  EXPECT_EQ(FieldValueText(gftPRNList, &prns).size(), 36u * 6); // under the limit
}

TEST(FieldCatalogue, UnknownTypeOrAValueOfAnotherType)
{
  // Type 10 is not a known type, and a double handed in as gftInt does not match its type. Both
  // give "Inv type" and -777.
  EXPECT_EQ(FieldValueText(10, 1.0), "Inv type");
  EXPECT_EQ(FieldValueNumber(10, 1.0), -777);
  EXPECT_EQ(FieldValueText(gftInt, 1.0), "Inv type");
  EXPECT_EQ(FieldValueNumber(gftQuality, 'A'), -777);
}

TEST_F(FieldCatalogueTest, EveryFieldOfAFullRecordHasAValue)
{
  DataGPS previous = Parse(kFullSecond);
  Add(previous);
  DataGPS record = previous;
  // One second later and 3 metres north, so the computed steps have a nonzero interval to work
  // with.
  record.Time += 1000;
  record.GGA.Northing += 3;
  const int index = Add(record);
  // The track is matched against itself, so every epoch finds a reference and the reference fields
  // get values too.
  track.SetReference(MatchReference(track, track, {})); // its own reference: every epoch meets one
  for (int field = 0; field < FieldCount(); ++field) {
    SCOPED_TRACE(FieldName(field));
    const std::string text = Text(index, field);
    EXPECT_EQ(text.empty(), field == kFilter); // a good record: no reason
    EXPECT_EQ(text.find("Inv"), std::string::npos) << text;
    // For a full record, -777 comes back exactly for the fields that are not numeric.
    EXPECT_EQ(Value(index, field) == -777, !IsNumericField(field));
  }
}

TEST_F(FieldCatalogueTest, StoredAndComputedFieldsOfARecord)
{
  DataGPS previous = Parse(kFullSecond);
  Add(previous);
  DataGPS record = previous;
  record.Time += 1000;
  // 4807.038 is 48 degrees 7.038 minutes, that is 48.1173, and adding 0.5 gives the expected
  // 48.617300. A move of 30 north and 40 east gives a GGA step of sqrt(900 + 1600) = 50. The RMC
  // position is unchanged, so its step is 0 and the north difference is the GGA's 30.
  record.GGA.Lat += 0.5;
  record.GGA.Northing += 30;
  record.GGA.Easting += 40;
  record.RMC.SpeedKn = 10;
  const int index = Add(record);

  // The parsed 12:35:19 plus 1000 ms.
  EXPECT_EQ(Text(index, kTime), "23-03-2024 12:35:20");
  EXPECT_EQ(Value(index, kTime), static_cast<double>(record.Time) / 1000);
  EXPECT_EQ(Text(index, kValid), "GGA GSA GSV RMC VTG ");
  EXPECT_EQ(Text(index, kGGALat), "48.617300");
  EXPECT_EQ(Text(index, kGSAPRNs), "4 5 9 12 24 "); // empty fields leave no gap
  EXPECT_EQ(Text(index, kSatInfo), "4[46] 5[41] 9[39] 12[42] ");
  EXPECT_EQ(Text(index, kLatMove), "0.500000");
  EXPECT_DOUBLE_EQ(Value(index, kLatMove), 0.5);
  EXPECT_EQ(Text(index, kGGAStep), "50");
  EXPECT_EQ(Value(index, kGGAStep), 50);
  EXPECT_EQ(Text(index, kRMCStep), "0");
  EXPECT_EQ(Text(index, kRMCSpeedKmh), "18.464052");
  EXPECT_EQ(Text(index, kNorthDiff), "30");
  EXPECT_EQ(Value(index, kNorthDiff), 30);
}

TEST_F(FieldCatalogueTest, MissingSentenceGivesEmptyTextAndZero)
{
  // The record has only an RMC, so its GGA fields and the fields that need GGA and RMC together
  // are empty and read 0.
  const int index = Add(Parse({kFullSecond[3]})); // RMC only
  EXPECT_EQ(Text(index, kGGALat), "");
  EXPECT_EQ(Value(index, kGGALat), 0);
  EXPECT_EQ(Text(index, kNorthDiff), ""); // needs GGA and RMC
  EXPECT_EQ(Value(index, kNorthDiff), 0);
  EXPECT_EQ(Text(index, kSatInfo), "");
  EXPECT_EQ(Value(index, kSatInfo), -777); // not numeric, present or not
}

TEST_F(FieldCatalogueTest, ComputedFieldWithoutAValueGivesEmptyTextAndZero)
{
  const DataGPS record = Parse(kFullSecond);
  Add(record);
  // The second record has the same time as the first, so the interval between them is zero.
  Add(record); // the same time again
  for (const int field : {kGGAStep, kRMCStep, kSpeedInc}) {
    SCOPED_TRACE(FieldName(field));
    EXPECT_EQ(Text(0, field), "");
    EXPECT_EQ(Value(0, field), 0);
  }
  // Record 0 has no previous record, so its steps are empty, yet its latitude move still reads
  // 0.000000.
  EXPECT_EQ(Text(0, kLatMove), "0.000000");
  EXPECT_EQ(Text(1, kSpeedInc), "");
  EXPECT_EQ(Value(1, kSpeedInc), 0);
  // At a zero interval the speed increment of record 1 stays empty, but its GGA step is still 0,
  // since the distance between equal positions can be computed.
  EXPECT_EQ(Text(1, kGGAStep), "0");
}

// The reference fields read the track's matched differences; a record that met no reference
// epoch, and the height of a pair without heights, stay empty.
TEST_F(FieldCatalogueTest, ReferenceFieldsOfMatchedAndUnmatchedRecords)
{
  for (int i = 0; i < 3; ++i)
    Add(Parse(kFullSecond));
  EXPECT_EQ(Text(0, kRefH), ""); // no reference yet
  ReferenceMatch match;
  // Record 0's difference of 3 east, 4 north and -2 up gives a horizontal distance of sqrt(9 + 16)
  // = 5, and quality 4 reads "F rtk". Record 1's empty entry leaves every reference field empty.
  // Record 2's false third member leaves its up field empty while its horizontal 1 is shown.
  match.Diffs = {{{3, 4, -2}, 4, true, true}, {}, {{1, 0, 7}, kNoQuality, false, true}};
  track.SetReference(match);
  const struct {
    int index;
    int field;
    const char* text;
    double value;
  } cases[] = {
      {0, kRefE, "3.000000", 3},  {0, kRefU, "-2.000000", -2}, {0, kRefH, "5.000000", 5},
      {0, kRefQuality, "F rtk", 400}, {1, kRefE, "", 0},       {1, kRefQuality, "", 0},
      {2, kRefH, "1.000000", 1},  {2, kRefU, "", 0},           {2, kRefQuality, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + FieldName(c.field));
    EXPECT_EQ(Text(c.index, c.field), c.text);
    EXPECT_EQ(Value(c.index, c.field), c.value);
  }
  track.Clear();
  // Clearing the track also drops its reference.
  EXPECT_EQ(track.Reference(), nullptr);
}

TEST_F(FieldCatalogueTest, InvalidFieldOrRecord)
{
  Add(Parse(kFullSecond));
  for (const int field : {-1, 56}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(Text(0, field), "Inv field idx");
    EXPECT_EQ(Value(0, field), -777);
  }
  for (const int index : {-1, 1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Text(index, kGGALat), "Inv data idx");
    EXPECT_EQ(Value(index, kGGALat), -777);
  }
  // Index 5 and field 56 are both invalid, and the field message wins.
  EXPECT_EQ(Text(5, 56), "Inv field idx"); // the field is checked first
}

TEST_F(FieldCatalogueTest, QualityValidityAndFlagsOfRecords)
{
  DataGPS record = Parse(kFullSecond);
  record.GGA.Quality = 6;
  const int deadReckoning = Add(record);
  record.GGA.Quality = 7;
  const int unknown = Add(record);
  record.GGA.Quality = 1;
  record.RMC.Status = 'V';
  // GLL is set here but, as in the flags case, is not among the names printed.
  record.Flags = GPS_GGA | GPS_RMC | GPS_GLL;
  const int warning = Add(record);

  EXPECT_EQ(Text(deadReckoning, kGGAQual), "F drm");
  EXPECT_EQ(Value(deadReckoning, kGGAQual), 600);
  EXPECT_EQ(Text(unknown, kGGAQual), "Unk: 7");
  EXPECT_EQ(Value(unknown, kGGAQual), -777);
  EXPECT_EQ(Text(warning, kGGAQual), "F");
  EXPECT_EQ(Text(warning, kRMCValid), "Warning");
  EXPECT_EQ(Value(warning, kRMCValid), 0);
  EXPECT_EQ(Text(warning, kValid), "GGA RMC ");
}

TEST_F(FieldCatalogueTest, ARecordWithoutATimeShowsNone)
{
  DataGPS record = Parse(kFullSecond);
  record.Time = 0;
  Add(record);
  // With a zone other than UTC, time 0 still shows as empty and not as a shifted date.
  nmea_test::SetZone("CET-1");
  EXPECT_EQ(Text(0, kTime), "");
  EXPECT_EQ(Value(0, kTime), 0);
  // The zone is set back to UTC before leaving.
  nmea_test::SetZone("UTC");
}

} // namespace

// One epoch of five systems: GPS 2 (both used), GLONASS 2 (one used), Galileo 1 (used),
// BeiDou 1 (not used), QZSS 1 (not tracked).
TEST_F(FieldCatalogueTest, SatelliteFieldsOfAnEpochOfFourConstellations)
{
  // The GSA system ids list GPS 05 and 07, GLONASS 70 and Galileo 11 as used. BeiDou 05 is in view
  // but not listed, and the QZSS satellite has no SNR.
  const int index = Add(Parse({
      "GNGGA,120000,4807.038,N,01131.000,E,1,05,0.9,545.4,M,,M,,",
      "GNGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2,1",
      "GNGSA,A,3,70,,,,,,,,,,,,1.5,0.9,1.2,2",
      "GNGSA,A,3,11,,,,,,,,,,,,1.5,0.9,1.2,3",
      "GPGSV,1,1,02,05,40,100,30,07,50,200,41",
      "GLGSV,1,1,02,70,20,300,35,72,25,310,33",
      "GAGSV,1,1,01,11,60,010,45",
      "GBGSV,1,1,01,05,10,090,22",
      "GQGSV,1,1,01,02,70,120,",
  }));
  struct Case {
    int field;
    const char* text;
    double value;
  };
  // In view: 2 + 2 + 1 + 1 + 1 = 7. Four are used, with SNRs 30, 41, 35 and 45, whose mean is 151
  // / 4 = 37.75. The strongest SNR is 45.
  const Case cases[] = {
      {kSatsInView, "7", 7},  {kSatsUsed, "4", 4},       {kGPSInView, "2", 2},
      {kGPSInView + 1, "2", 2}, {kGPSInView + 2, "1", 1}, {kGPSInView + 3, "1", 1},
      {kOtherInView, "1", 1}, {kMeanUsedSNR, "37.750000", 37.75}, {kMaxSNR, "45", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldName(c.field));
    EXPECT_EQ(Text(index, c.field), c.text);
    EXPECT_DOUBLE_EQ(Value(index, c.field), c.value);
    EXPECT_TRUE(IsNumericField(c.field));
  }
}

// The used lists name every satellite of every GSA of the epoch in the log's own numbers;
// where systems share numbers (NMEA 4.10 system ids) those outside GPS carry their letters.
TEST_F(FieldCatalogueTest, UsedSatellitesOfEveryGsaInTheLogsNumbering)
{
  struct Case {
    const char* name;
    std::vector<std::string> bodies;
    const char* used;
    const char* satInfo;
  };
  // Without system ids the numbers are printed as logged, GLONASS 68 to 85 included. With system
  // ids, GLONASS gets R, Galileo E and BeiDou C. In the first case GSV PRN 7 is not in the GSA, so
  // it is left out of the used satellite text.
  const Case cases[] = {
      {"GPS alone",
       {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
        "GPGSV,1,1,03,04,40,083,46,05,17,308,41,07,07,344,39"},
       "4 5 9 12 24 ", "4[46] 5[41] "},
      {"GPS and GLONASS numbered 65-96",
       {"GNGSA,A,3,02,05,,,,,,,,,,,1.6,0.9,1.3", "GNGSA,A,3,68,69,70,78,84,85,,,,,,,1.6,0.9,1.3",
        "GLGSV,1,1,02,68,20,300,35,85,25,310,33"},
       "2 5 68 69 70 78 84 85 ", "68[35] 85[33] "},
      {"four systems with system ids",
       {"GNGSA,A,3,02,05,07,13,15,18,20,29,,,,,1.2,0.6,1.0,1",
        "GNGSA,A,3,68,69,77,78,,,,,,,,,1.2,0.6,1.0,2",
        "GNGSA,A,3,04,09,11,19,36,,,,,,,,1.2,0.6,1.0,3",
        "GNGSA,A,3,06,14,27,,,,,,,,,,1.2,0.6,1.0,4",
        "GPGSV,1,1,01,02,40,100,30", "GAGSV,1,1,01,04,60,010,45",
        "GBGSV,1,1,01,06,10,090,22"},
       "2 5 7 13 15 18 20 29 R68 R69 R77 R78 E4 E9 E11 E19 E36 C6 C14 C27 ",
       "2[30] E4[45] C6[22] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The track is cleared before each case, so every case adds record 0.
    track.Clear();
    const int index = Add(Parse(c.bodies));
    EXPECT_EQ(Text(index, kGSAPRNs), c.used);
    EXPECT_EQ(Text(index, kSatInfo), c.satInfo);
  }
}

// Without a GSV there are no satellites to count; without a GSA none is known to be used.
TEST_F(FieldCatalogueTest, SatelliteFieldsNeedTheirSentences)
{
  // The GSV-only record counts one satellite in view but has no used count or used mean. The
  // GSA-only record has nothing in view, so its counts and its strongest SNR are empty or 0.
  const int noGsa = Add(Parse({"GPGSV,1,1,01,05,40,100,30"}));
  const int noGsv = Add(Parse({"GPGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2"}));
  EXPECT_EQ(Text(noGsa, kSatsInView), "1");
  EXPECT_EQ(Text(noGsa, kSatsUsed), "");
  EXPECT_EQ(Text(noGsa, kMeanUsedSNR), "");
  EXPECT_EQ(Text(noGsv, kSatsInView), "");
  EXPECT_EQ(Text(noGsv, kMaxSNR), "");
  EXPECT_EQ(Value(noGsv, kGPSInView), 0);
}
