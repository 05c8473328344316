#pragma once
// Loading an NMEA log file into the track: sentences are parsed into one record per receiver
// epoch, each record is dated, and the long operation shows progress and can be aborted.

#include "epoch_dater.h"
#include "nmea_parser.h"

#include <optional>
#include <string>

class GPSDataArray;
class HStorageLink;

// Answers the parser's questions about odd sentences from the program's options, read afresh
// at each use, and reports every odd sentence to the program log.
class NmeaLoadPolicy {
public:
  explicit NmeaLoadPolicy(const HStorageLink& settings) : m_settings(settings) {}

  bool OnUnknownCommand(const char* line);
  bool OnParseError(const char* line);
  bool OnNoCRC(const char* line);
  bool OnCRCError(const char* line);
  // The day a log that names no date is shown on: the one set here (the batch tool's --date),
  // else the options' chosen day, else the day of loading.
  NMEADate UndatedLogDay() const;
  void SetUndatedLogDay(const NMEADate& day) { m_undatedLogDay = day; }

private:
  const HStorageLink& m_settings;
  std::optional<NMEADate> m_undatedLogDay;
};

// Builds the track's records from sentence lines: one record per receiver epoch, appended
// with its satellites as the epoch ends, and dated.
class NmeaTrackBuilder {
public:
  // The policy, when given, answers the parser's questions about odd sentences; without it
  // they are refused silently.
  explicit NmeaTrackBuilder(GPSDataArray& track, NmeaLoadPolicy* policy = nullptr);
  NmeaTrackBuilder(const NmeaTrackBuilder&) = delete;
  NmeaTrackBuilder& operator=(const NmeaTrackBuilder&) = delete;

  // One sentence line (beginning with '$') of the given length; false when it was refused: it
  // failed to parse, or the parser or the policy turned it down. Sentence types the program
  // does not use pass when the policy lets them.
  bool AddLine(const char* line, size_t length);
  // At the end of the log, or at an abort, which drops the epoch being collected as its
  // sentences may be incomplete.
  void Finish(bool complete = true);
  // Ends the epoch being collected, as its last sentence is known to have come, while the log
  // goes on: its record is appended and dated as far as the log allows so far.
  void FinishEpoch() { m_parser.FinishEpoch(); }
  // The time and date the sentences of the epoch being collected gave so far.
  const EpochStamp& CollectedStamp() const { return m_parser.Stamp(); }
  // Records whose sentences gave no time.
  int Untimed() const { return m_dater.Untimed(); }
  // The day the records were dated on because the log named none.
  std::optional<NMEADate> UndatedDay() const { return m_undatedDayUsed; }

private:
  void OnEpoch(const GPS_NMEAParser& epoch);
  // Notes a failure, which the policy may take over and so hide from the parser's result.
  bool OnParseError(const char* line);

  GPSDataArray& m_track;
  NmeaLoadPolicy* m_policy;
  GPS_NMEAParser m_parser;
  EpochDater m_dater;
  NMEADate m_undatedDay;
  std::optional<NMEADate> m_undatedDayUsed;
  bool m_parseFailed = false;
};

// The line without its leading blanks: where a sentence's '$' is looked for.
const char* SentenceText(const char* line);

struct LoadCounts {
  int SentenceLines = 0; // lines that began with '$'
  int Untimed = 0;       // records whose sentences gave no time
  bool Aborted = false;  // the user stopped the load: the track holds what came before
  int LinesRead = 0;     // every line, blank ones too
  // Non-blank lines that are not sentences, and sentences refused (see AddLine).
  int RefusedLines = 0;
  // Safe to show: cut short, the backslash and bytes other than printable ASCII as \xNN.
  std::string FirstRefused;
  // The day the records were dated on because the log named none.
  std::optional<NMEADate> UndatedDay;
  int RefusedSentences = 0; // of the refused lines, those that began with '$'
};

// Replaces the track's records with the file's. A pipe or a device is read as a stream, as
// long as it gives bytes, with its own progress. False when the file cannot be opened (the
// track is then unchanged and the reason is in the last error code), when it is not a text log
// (the last error is "not a text log: " and why: NUL bytes in its first lines, or a stream
// without a line end in its first 16 MB or without a sentence in its first 64 MB) or when
// memory runs out (the track keeps the records read so far; the last error is "Load stopped:
// out of memory after %d items"). What was counted goes to counts when given.
bool LoadNMEAFile(NmeaLoadPolicy& policy, GPSDataArray& track, const char* path,
                  LoadCounts* counts = nullptr);

// "No NMEA sentences in PATH: N lines read, M refused (first refused: TEXT)", the part in
// brackets only when a line was refused: why a load that kept no record shows nothing.
std::string NoRecordsText(const char* path, const LoadCounts& counts);
// True when over half the lines read were refused: the file is most likely not what the user
// meant to load, even though some records were kept.
bool MostLinesRefused(const LoadCounts& counts);
// "M of N lines refused (first refused: TEXT)".
std::string RefusedLinesText(const LoadCounts& counts);
// "No date in the log: shown on DD-MM-YYYY".
std::string UndatedDayText(const NMEADate& day);
