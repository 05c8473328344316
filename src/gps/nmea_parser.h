#pragma once
// The NMEA-0183 sentence parser. It parses one '$' sentence at a time into the record part of
// itself (the blocks below): frame and checksum checks, dispatch on the sentence type, one
// handler per known type. Checksum policy and the reporting of odd sentences are left to the
// owner through four callbacks, each given the whole line as passed to ProcessLine.
//
// Not thread-safe: GetField returns a buffer shared by all parsers.

#include "bound_method.h"
#include "gps_blocks.h"

#include <cstdint>

class NMEASentence;

struct NMEADate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

struct NMEAClock {
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

class GPS_NMEAParser {
public:
  // Receives the whole sentence line; the meaning of the result depends on the callback.
  using LineCallback = BoundMethod<bool(const char* line)>;

  GPS_NMEAParser() = default;

  // Parses one zero-terminated sentence into the record. True when a handler accepted it;
  // when a callback took over a problem, its result.
  bool ProcessLine(const char* line);
  // An unknown sentence type: the OnUnknownCommand result, else false with "Unknown command".
  bool ProcessUnknown(const char* line);

  // The n-th field (1-based) of data (the text after a sentence's first comma); empty when
  // data has fewer fields. The text lives in one shared buffer until the next call.
  static const char* GetField(const char* data, int n);
  // Merges a date and/or a clock time, taken as local civil time, into the time value.
  static void SetDateTime(int64_t& time, const NMEADate* date, const NMEAClock* clock);

  bool IsSatUsed(unsigned prn) const;
  int UsedSatCount() const;

  // The record part, ordered so that the blocks need no padding between them.
  int64_t Time = 0; // seconds as mktime gives them for local civil time; 0 = no time
  uint16_t Flags = 0;
  ZDABlock ZDA;
  GSVBlock GSV;
  GGABlock GGA;
  GLLBlock GLL;
  GSABlock GSA;
  RMCBlock RMC;
  RMBBlock RMB;
  VTGBlock VTG;

  // Callbacks; they have no meaning in a stored copy.
  LineCallback OnUnknownCommand; // unknown type; becomes the result of ProcessLine
  LineCallback OnParseError;     // bad talker, no header comma, or a handler failed
  LineCallback OnNoCRC;          // no '*': true processes the sentence anyway
  LineCallback OnCRCError;       // checksum mismatch: true processes the sentence anyway

private:
  bool AcceptChecksum(const NMEASentence& sentence, const char* line);
  bool ParseError(const char* line);
  bool Dispatch(const char* line, const NMEASentence& fields);

  bool ParseGGA(const NMEASentence& fields);
  bool ParseGLL(const NMEASentence& fields);
  bool ParseGSA(const NMEASentence& fields);
  bool ParseGSV(const NMEASentence& fields);
  bool ParseRMC(const NMEASentence& fields);
  bool ParseRMB(const NMEASentence& fields);
  bool ParseVTG(const NMEASentence& fields);
  bool ParseZDA(const NMEASentence& fields);
  void MarkUsedSats();
};
