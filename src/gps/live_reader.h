#pragma once
// Reads a live source into the track as a log file is loaded: its bytes go through the log's
// line reader and the track builder, each finished epoch is appended and announced once, a
// dropped source is opened again with a growing wait, and every line received may be recorded
// to a file, flushed at each epoch.

#include "live_source.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class GPSDataArray;
class NmeaLoadPolicy;
class NmeaTrackBuilder;

class LiveReader {
public:
  // Records first..last (indexes) were appended.
  using Appended = std::function<void(int first, int last)>;
  // Asked after every read and every short wait: true ends the reading.
  using StopAsked = std::function<bool()>;

  // The waits before opening a dropped source again: first, doubled each time, at most last.
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLastRetryMs = 30000;

  LiveReader(LiveSource source, GPSDataArray& track, NmeaLoadPolicy* policy);

  // Every line received goes to the file with a CR LF, flushed at each epoch; gpsd's JSON lines
  // are not received lines. A write error stops the recording, with one message in the log
  // and in RecordingError, never the reading. The file is the caller's.
  void RecordTo(FILE* file, std::string name);
  // Waits no longer than this before opening a dropped source again.
  void SetFirstRetryMs(int ms) { m_firstRetryMs = ms; }

  // Reads until stop says so, reconnecting a dropped source; the epoch collected at the stop
  // is finished and announced. False, with Error saying why, when the source cannot be opened
  // at first.
  bool Run(const StopAsked& stop, const Appended& appended);
  const std::string& Error() const { return m_error; }
  const std::string& RecordingError() const { return m_recordingError; }
  uint64_t BytesRead() const { return m_bytesRead; }
  uint64_t LinesRecorded() const { return m_linesRecorded; }

private:
  void ReadUntilDropped(int fd, NmeaTrackBuilder& builder);
  void TakeLine(const char* line, size_t length, NmeaTrackBuilder& builder);
  void Record(const char* line, size_t length);
  void FlushRecording();
  void StopRecording();
  void Announce(int before);
  // The source opened again after a wait that doubles on each failure; -1 once stopped.
  int Reopen();
  bool WaitUnlessStopped(int ms);

  LiveSource m_source;
  GPSDataArray& m_track;
  NmeaLoadPolicy* m_policy;
  FILE* m_recording = nullptr;
  std::string m_recordingName;
  std::string m_recordingError;
  std::string m_error;
  int m_firstRetryMs = kFirstRetryMs;
  uint64_t m_bytesRead = 0;
  uint64_t m_linesRecorded = 0;
  const StopAsked* m_stop = nullptr;
  const Appended* m_appended = nullptr;
};
