#pragma once
// The NMEA-0183 sentence parser and epoch builder. It parses one '$' sentence at a time: frame
// and checksum checks, dispatch on the sentence type, one handler per known type. Sentences are
// merged into the record of the receiver epoch being collected (the record part of itself); a
// sentence whose time differs from the epoch's starts the next epoch, and OnEpoch receives each
// finished one. Where sentences carry no time, an epoch ends where a sentence header repeats.
// Values of sentence types an epoch lacks carry over from earlier epochs.
//
// Checksum policy and the reporting of odd sentences are left to the owner through four
// callbacks, each given the whole line as passed to ProcessLine.
//
// Not thread-safe: GetField returns a buffer shared by all parsers.

#include "bound_method.h"
#include "data_gps.h"
#include "epoch_time.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class NMEASentence;

class GPS_NMEAParser : public DataGPS {
public:
  // Receives the whole sentence line; the meaning of the result depends on the callback.
  using LineCallback = BoundMethod<bool(const char* line)>;
  // Receives a finished epoch: the record part, Satellites(), SatellitesChanged() and Stamp().
  using EpochCallback = BoundMethod<void(const GPS_NMEAParser& epoch)>;

  GPS_NMEAParser();

  // Parses one zero-terminated sentence into the epoch. True when a handler accepted it;
  // when a callback took over a problem, its result.
  bool ProcessLine(const char* line);
  // The same for a line whose length (to the zero after it) is known; a zero inside the line
  // still ends the sentence.
  bool ProcessLine(const char* line, size_t length);
  // An unknown sentence type: the OnUnknownCommand result, else false with "Unknown command".
  bool ProcessUnknown(const char* line);
  // Ends the epoch being collected (at the end of a log); OnEpoch receives it when any
  // sentence was read into it (a sentence refused whole, such as a GSV of more than nine
  // messages, is not).
  void FinishEpoch();

  // The n-th field (1-based) of data (the text after a sentence's first comma); empty when
  // data has fewer fields. The text lives in one shared buffer until the next call.
  static const char* GetField(const char* data, int n);

  // The satellites in view of the epoch, of every system, with their used marks.
  std::span<const SatInfo> Satellites() const { return m_sats; }
  // The epoch changed the satellites or their used marks since the epoch before.
  bool SatellitesChanged() const { return m_satsChanged; }
  // The time and date the epoch's sentences gave.
  const EpochStamp& Stamp() const { return m_stamp; }

  // Callbacks.
  LineCallback OnUnknownCommand; // unknown type; becomes the result of ProcessLine
  LineCallback OnParseError;     // bad talker, no header comma, or a handler failed
  LineCallback OnNoCRC;          // no '*': true processes the sentence anyway
  LineCallback OnCRCError;       // checksum mismatch: true processes the sentence anyway
  EpochCallback OnEpoch;         // a finished epoch

  static constexpr int kMaxSatellites = 255; // per epoch; more are dropped
  static constexpr int kMaxPRN = 1023;       // larger numbers name no satellite here

private:
  struct UsedSat {
    uint16_t PRN;
    uint8_t System; // gnssUnknown matches a PRN of any system
  };

  bool AcceptChecksum(const NMEASentence& sentence, const char* line);
  bool ParseError(const char* line);
  bool Dispatch(const char* line, const NMEASentence& fields);
  void JoinEpoch(const char* line, const NMEASentence& fields, uint32_t type);
  bool StartsNewEpoch(uint64_t header, const NMEAClock* clock, bool repeatable) const;
  void BeginEpoch();
  bool Failed(const char* what);
  void AddClock(const NMEAClock& clock);
  void AddDate(const NMEADate& date);

  bool ParseGGA(const NMEASentence& fields);
  bool ParseGLL(const NMEASentence& fields);
  bool ParseGSA(const NMEASentence& fields);
  bool ParseGSV(const NMEASentence& fields);
  bool ParseRMC(const NMEASentence& fields);
  bool ParseRMB(const NMEASentence& fields);
  bool ParseVTG(const NMEASentence& fields);
  bool ParseZDA(const NMEASentence& fields);
  bool ReadClockField(const char* text);
  // A GSV's message number; 0 when its message fields refuse the sentence.
  static long GsvMessage(const NMEASentence& fields);

  void AddSatellite(const SatInfo& seen, uint8_t signal);
  void MarkUsedSats();
  void EndSatellites();

  // The epoch being collected.
  EpochStamp m_stamp;
  bool m_epochParsed = false;        // a sentence was read into it
  std::vector<uint64_t> m_headers;   // headers seen in it, for epochs without a time
  int m_epochGsaCount = 0;
  bool m_epochHasGsv = false;
  const char* m_failure = nullptr;   // what the running handler found wrong
  char m_talker[2] = {};             // of the sentence being parsed

  // Satellites in view (carried over until an epoch brings GSV) and the used list of the last
  // epoch with GSA.
  std::vector<SatInfo> m_sats;
  std::vector<UsedSat> m_used;
  std::array<int32_t, kGnssSystems> m_declaredInView{};
  bool m_satsChanged = false;
  // Where each system's PRN sits in m_sats, plus 1; 0 = not seen in this epoch.
  std::vector<uint16_t> m_satIndex;
};
