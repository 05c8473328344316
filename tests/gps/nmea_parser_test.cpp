// Framing, checksum, dispatch and the error paths of the NMEA parser.

#include "nmea_test_util.h"

#include "gps/nmea_parser.h"
#include "gps/geo_engine.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nmea_test::CallbackRecorder;
using nmea_test::Sentence;

// A complete GGA sentence with the checksum 7B, which the parser accepts. kGgaBody below is the
// same text without '$' and '*7B', so tests can build the no-checksum and wrong-checksum variants
// from it.
const std::string kGga = "$GPGGA,095257.809,2712.6404,S,15303.1201,E,0,00,00.0,4.0,M,42.2,M,,*7B";
const std::string kGgaBody = "GPGGA,095257.809,2712.6404,S,15303.1201,E,0,00,00.0,4.0,M,42.2,M,,";

// One row of a framing table. The error text is compared only when result is false, so rows that
// should succeed leave it null.
struct FrameCase {
  std::string line;
  bool result;
  const char* error; // expected error text when the result is false
};

// SetUp fixes the time zone, initializes the geo engine and clears the last error code, so each
// test starts from the same global state.
class NmeaParserTest : public testing::Test {
protected:
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
    SetLastErrorCode(0);
  }

  // A single parser is shared by every row of a table within one test, so any state it keeps
  // carries from one row to the next.
  GPS_NMEAParser parser;
};

TEST_F(NmeaParserTest, FramingAndChecksumWithoutCallbacks)
{
  // Each line is fed to the same parser. Rows that should fail carry the exact text that
  // ErrorText(kErrCurrent) must report.
  const FrameCase cases[] = {
      {kGga, true, nullptr},
      {"GPGGA,1,2*00", false, "Invalid command"},
      {"", false, "Invalid command"},
      {" $GPVTG,1,T,,M,,N,,K*00", false, "Invalid command"},
      {"$", false, "Unrecognized command type"},
      {"$G", false, "Unrecognized command type"},
      {Sentence("XXGGA,095257,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,,M,,"), false,
       "Unrecognized command type"},
      {Sentence("GLGSV,3,2,10,77,27,203,36,71,20,036,34,79,18,331,36,65,12,145,27"), true,
       nullptr},
      {Sentence("GAGSV,1,1,01,05,60,010,38"), true, nullptr},
      {Sentence("BDGSV,1,1,01,05,60,010,38"), true, nullptr},
      {Sentence("GIGGA,120000,,,,,1"), true, nullptr},
      {Sentence("QZGSA,A,3,,,,,,,,,,,,,,,"), true, nullptr},
      {Sentence("GNGGA,120000,,,,,1"), true, nullptr},
      {Sentence("GVVTG,1,T,,M,,N,,K"), true, nullptr},
      // A checksum is a number: digits of either case.
      {"$GPGGA,095257.809,2712.6404,S,15303.1201,E,0,00,00.0,4.0,M,42.2,M,,*7b", true, nullptr},
      {"$GPGGA,095257.809,2712.6404,S,15303.1201,E,0,00,00.0,4.0,M,42.2,M,,*7c", false,
       "Bad command CRC"},
      // Values out of their range are errors of their sentence.
      {Sentence("GPGGA,99:99:99,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,,M,,"), false,
       "Invalid command data: field 1"},
      {Sentence("GPGGA,.1,2712.6404,S,15303.1201,E,1,04,1.0,4.0,M,,M,,"), false,
       "Invalid command data: field 1"},
      {Sentence("GPGGA,120000,9999.9999,N,15303.1201,E,1,04,1.0,4.0,M,,M,,"), false,
       "Invalid command data: field 2"},
      {Sentence("GPGGA,120000,2760.0000,N,15303.1201,E,1,04,1.0,4.0,M,,M,,"), false,
       "Invalid command data: field 2"},
      {Sentence("GPGLL,2712.6404,S,36000.0000,E,120000,A,A"), false,
       "Invalid command data: field 3"},
      // A date that cannot be names its field; in ZDA the field of the part at fault, the day's
      // for a day its month does not have.
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,321324,,,A"), false,
       "Invalid command data: field 9"},
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,290223,,,A"), false,
       "Invalid command data: field 9"},
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,300224,,,A"), false,
       "Invalid command data: field 9"},
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,000000,,,A"), false,
       "Invalid command data: field 9"},
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,29022,,,A"), false,
       "Invalid command data: field 9"},
      {Sentence("GPRMC,120000,A,2712.6404,S,15303.1201,E,0.0,0.0,290224,,,A"), true, nullptr},
      {Sentence("GPZDA,120000,11,06,99999,00,00"), false, "Invalid command data: field 4"},
      {Sentence("GPZDA,120000,11,13,2020,00,00"), false, "Invalid command data: field 3"},
      {Sentence("GPZDA,120000,32,01,2020,00,00"), false, "Invalid command data: field 2"},
      {Sentence("GPZDA,120000,30,02,2024,00,00"), false, "Invalid command data: field 2"},
      {Sentence("GPZDA,120000,29,02,2023,00,00"), false, "Invalid command data: field 2"},
      {Sentence("GPZDA,120000,00,00,0000,00,00"), false, "Invalid command data: field 2"},
      {Sentence("GPZDA,120000,15,,2020,00,00"), false, "Invalid command data: field 3"},
      {Sentence("GPZDA,120000,29,02,2024,00,00"), true, nullptr},
      {"$GPGGA,095257.809,2712.6404,S,15303.1201,E,0,00,00.0,4.0,M,42.2,M,,*7C", false,
       "Bad command CRC"},
      {"$" + kGgaBody, false, "Command have not CRC field"},
      // Fewer than two characters after '*' give the received checksum 0.
      {"$GPVTG,90.0,T,,M,0.25,N,0.9,K,K*", true, nullptr},
      {"$GPVTG,90.0,T,,M,0.25,N,0.9,K,K*5", true, nullptr},
      {"$GPVTG,90.0,T,,M,12.5,N,0.9,K,J*00", true, nullptr},
      {"$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*", false, "Bad command CRC"},
      {"$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3", false, "Bad command CRC"},
      // Only the first '*' counts.
      {"$GPVTG,303.60,T,,M,0.14,N,0.26,K,A*3A*FF", true, nullptr},
      {"$GPGGA*56", false, "Unrecognized command header"},
      {Sentence("GPXXX,1,2"), false, "Unknown command"},
      {Sentence("PSTMCPU,36.73,-1,98"), false, "Unknown command"},
      {Sentence("GP,"), false, "Unknown command"},
      {Sentence("GPGG,"), false, "Unknown command"},
      {Sentence("GPgga,1"), false, "Unknown command"},
      {Sentence("GPGSV,10,1,12"), false, "Invalid command data"},
      {Sentence("GPGSV,0,1,12"), false, "Invalid command data"},
      {Sentence("GPGSV,,1,12"), false, "Invalid command data"},
      {Sentence("GPGSV,3,0,12"), false, "Invalid command data"},
      {Sentence("GPGSV,3,4,12"), false, "Invalid command data"},
      {Sentence("GPGSV,3,,12"), false, "Invalid command data"},
      {Sentence("GPGSV,9,9,36"), true, nullptr},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The error code is cleared before each row, so an expected error text can only come from this
    // row's line.
    SetLastErrorCode(0);
    EXPECT_EQ(parser.ProcessLine(c.line.c_str()), c.result);
    if (!c.result) {
      EXPECT_STREQ(ErrorText(kErrCurrent), c.error);
    }
  }
}

TEST_F(NmeaParserTest, OnlyTheFirst260CharactersAreParsed)
{
  // The '*' lies at index 258: its second checksum character is cut off, so the received
  // checksum is 0 although the line carries the right one.
  const std::string body = "GPVTG,1.5,T,,M,2.5,N,3.5,K," + std::string(258 - 28, 'A');
  // Sentence wraps the body in '$' and a checksum. The '$' plus the 27-character prefix plus 230
  // 'A's put the '*' at index 258.
  const std::string line = Sentence(body);
  // This guards the arithmetic above. If the prefix changes, the 258 - 28 count must change with
  // it.
  ASSERT_EQ(line.find('*'), 258u);
  EXPECT_FALSE(parser.ProcessLine(line.c_str()));
  EXPECT_STREQ(ErrorText(kErrCurrent), "Bad command CRC");

  // A '*' beyond index 259 is not seen at all.
  const std::string longLine = Sentence("GPVTG,1.5,T,,M,2.5,N,3.5,K," + std::string(300, 'A'));
  // Here the '*' lands at index 328, past the parsed window. The parser therefore sees no checksum
  // field at all and reports a missing CRC, not a wrong one.
  EXPECT_FALSE(parser.ProcessLine(longLine.c_str()));
  EXPECT_STREQ(ErrorText(kErrCurrent), "Command have not CRC field");
}

TEST_F(NmeaParserTest, CallbacksReceiveTheWholeLineAndDecide)
{
  // A row gives the answer every callback returns, which callback must fire, the result of
  // ProcessLine and the Flags afterwards.
  struct CallbackCase {
    std::string line;
    bool answer;          // what the callback answers
    const char* callback; // the one called
    bool result;
    uint16_t flags; // set when the sentence was processed
  };
  // With the no-CRC callback accepting, this over-long line is still parsed as VTG, showing that
  // the truncated text is processed.
  const std::string longLine = Sentence("GPVTG,1.5,T,,M,2.5,N,3.5,K," + std::string(300, 'A'));
  const CallbackCase cases[] = {
      {Sentence("GPXXX,1,2"), false, "unknown", false, 0},
      {Sentence("GPXXX,1,2"), true, "unknown", true, 0},
      {Sentence("XXGGA,1"), false, "parse", false, 0},
      {Sentence("XXGGA,1"), true, "parse", true, 0},
      {"$GPGGA*56", true, "parse", true, 0},
      {Sentence("GPGSV,10,1,12"), true, "parse", true, 0},
      {"$" + kGgaBody, false, "nocrc", false, 0},
      {"$" + kGgaBody, true, "nocrc", true, GPS_GGA},
      {longLine, true, "nocrc", true, GPS_VTG},
      {"$" + kGgaBody + "*7c", false, "crc", false, 0},
      {"$" + kGgaBody + "*7c", true, "crc", true, GPS_GGA},
  };
  // Each row uses a fresh parser and recorder, so Flags and the recorded calls reflect only that
  // row's line.
  for (const CallbackCase& c : cases) {
    SCOPED_TRACE(c.line);
    GPS_NMEAParser fresh;
    CallbackRecorder recorder;
    recorder.BindAll(fresh);
    // All four answers are set alike because each row expects exactly one callback. Whichever
    // fires returns c.answer.
    recorder.unknownResult = recorder.parseErrorResult = recorder.noCrcResult =
        recorder.crcErrorResult = c.answer;
    EXPECT_EQ(fresh.ProcessLine(c.line.c_str()), c.result);
    // The recorder stores each call as "name: line". This check also shows the callback gets the
    // whole line, including the text past the parsed window of the long line.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], std::string(c.callback) + ": " + c.line);
    // Accepting an unknown or unparsable sentence makes ProcessLine return true but leaves Flags
    // at 0. Accepting a missing or wrong checksum lets the sentence be parsed, which sets its
    // flag.
    EXPECT_EQ(fresh.Flags, c.flags);
  }
}

TEST_F(NmeaParserTest, ParseErrorCallbackSeesTheErrorText)
{
  struct ErrorCase {
    std::string line;
    const char* error;
  };
  const ErrorCase cases[] = {
      {Sentence("XXGGA,1"), "Unrecognized command type"},
      {"$GPGGA*56", "Unrecognized command header"},
      {Sentence("GPGSV,3,4,12"), "Invalid command data"},
  };
  // The fixture parser is reused across rows, but a new recorder is bound each time, so its errors
  // vector holds just this line's error.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    CallbackRecorder recorder;
    recorder.BindAll(parser);
    parser.ProcessLine(c.line.c_str());
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0], c.error);
  }
}

// The first GSV cycle reports two satellites. The next two sentences fail, one for being message 3
// of 2 and one for claiming 10 messages.
TEST_F(NmeaParserTest, AFailingGsvLeavesTheRecordAsItWas)
{
  ASSERT_TRUE(parser.ProcessLine(Sentence("GPGSV,1,1,02,15,10,100,44,17,20,200,37").c_str()));
  EXPECT_FALSE(parser.ProcessLine(Sentence("GPGSV,2,3,08,01,10,100,44").c_str()));
  EXPECT_FALSE(parser.ProcessLine(Sentence("GPGSV,10,1,08,01,10,100,44").c_str()));
  // Flags and Satellites are read after FinishEpoch. They still show only the first cycle, because
  // the failed sentences left nothing behind.
  parser.FinishEpoch();
  EXPECT_EQ(parser.Flags, GPS_GSV);
  EXPECT_EQ(parser.GSV.SatsInView, 2);
  ASSERT_EQ(parser.Satellites().size(), 2u);
  EXPECT_EQ(parser.Satellites()[0].PRN, 15);
  EXPECT_EQ(parser.Satellites()[1].PRN, 17);
}

TEST_F(NmeaParserTest, ProcessUnknownAsksTheCallback)
{
  // With no callback bound, an unknown sentence fails with "Unknown command". After binding, the
  // recorder's default answer makes the same call return true.
  EXPECT_FALSE(parser.ProcessUnknown("$GPXXX"));
  EXPECT_STREQ(ErrorText(kErrCurrent), "Unknown command");
  CallbackRecorder recorder;
  recorder.BindAll(parser);
  EXPECT_TRUE(parser.ProcessUnknown("$GPXXX"));
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"unknown: $GPXXX"});
}

TEST_F(NmeaParserTest, ConstructionClearsEveryBlock)
{
  // These expectations pin the initial values a new parser gives its blocks and callbacks.
  const GPS_NMEAParser fresh;
  EXPECT_EQ(fresh.Time, 0);
  EXPECT_EQ(fresh.Flags, 0);
  EXPECT_FALSE(fresh.OnUnknownCommand || fresh.OnParseError || fresh.OnNoCRC || fresh.OnCRCError);
  EXPECT_EQ(fresh.GSA.Mode, 'M');
  EXPECT_EQ(fresh.GSA.FixMode, 1);
  EXPECT_EQ(fresh.RMC.Status, 'V');
  EXPECT_EQ(fresh.RMB.Status, 'V');
  EXPECT_EQ(fresh.RMB.SteerDir, '?');
  EXPECT_EQ(fresh.RMB.ArrivalStatus, 'V');
  EXPECT_EQ(fresh.GGA.Lat, 0);
  EXPECT_TRUE(fresh.Satellites().empty());
}

// Fields are numbered from 1 and separated by commas.
TEST(NmeaGetFieldTest, FieldsRunBetweenCommas)
{
  struct FieldCase {
    const char* data;
    int n;
    const char* field;
  };
  // Two commas in a row give an empty field, as with field 3 of "a,bc,,d". A number past the last
  // field, zero or negative gives "" as well.
  const FieldCase cases[] = {
      {"a,bc,,d", 1, "a"}, {"a,bc,,d", 2, "bc"}, {"a,bc,,d", 3, ""}, {"a,bc,,d", 4, "d"},
      {"a,bc,,d", 5, ""},  {"a,bc,,d", 9, ""},   {"", 1, ""},        {",", 2, ""},
      {"x", 0, ""},        {"1,2,3", -1, ""},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " #" + std::to_string(c.n));
    EXPECT_STREQ(GPS_NMEAParser::GetField(c.data, c.n), c.field);
  }
}

TEST(NmeaGetFieldTest, TheResultLivesInOneSharedBuffer)
{
  // Both calls return the same pointer, so the second call overwrites the text of the first. Copy
  // a field before calling GetField again.
  const char* first = GPS_NMEAParser::GetField("one,two", 1);
  const char* second = GPS_NMEAParser::GetField("one,two", 2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "two");
}

} // namespace
