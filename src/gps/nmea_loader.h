#pragma once
// Loading an NMEA log file into the track: lines are collected into groups (a group ends where
// a sentence header repeats), each group is parsed into one record, and the long operation
// shows progress and can be aborted.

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

private:
  const HStorageLink& m_settings;
};

// Replaces the track's records with the file's. False only when the file cannot be opened:
// the track is then unchanged and the reason is in the last error code. The number of
// sentence lines read goes to sentenceLines when given.
bool LoadNMEAFile(NmeaLoadPolicy& policy, GPSDataArray& track, const char* path,
                  int* sentenceLines = nullptr);
