#pragma once
// A live source read into the track as a log file is loaded, driven by its caller's event
// loop: the caller watches Descriptor() (for writing while AwaitsWritable(), else for reading)
// and calls OnReady when it is ready, and calls OnTimer TimerDueMs() from now. Bytes go through
// the log's line reader and the track builder; each finished epoch is appended and announced
// once, as soon as its last sentence is known to have come; a dropped source is opened again
// with a growing wait; every line received may be recorded to a file, flushed at each epoch.
// No threads and no waiting inside but for a host name's lookup at each opening (numeric
// addresses and local names answer at once): a window runs it in its GUI thread.

#include "epoch_end.h"
#include "epoch_time.h"
#include "live_source.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GPSDataArray;
class LogLineReader;
class NmeaLoadPolicy;
class NmeaTrackBuilder;

enum class LiveState { Connecting, Connected, Reconnecting, Stopped };
// "connecting", "connected", "reconnecting", "stopped"
const char* LiveStateText(LiveState state);

class LiveConnection {
public:
  using Clock = std::chrono::steady_clock;
  using Appended = std::function<void(int first, int last)>; // records first..last were appended (once each)
  using StateChanged = std::function<void(LiveState state)>;

  // The waits before opening a dropped source again: first, doubled each time, at most last.
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLastRetryMs = 30000;
  // A TCP connection not made in this time has failed.
  static constexpr int kConnectTimeoutMs = 10000;
  // Read at most this much per OnReady, so that the caller's other work goes on.
  static constexpr size_t kReadBytesPerCall = 256 * 1024;

  LiveConnection(LiveSource source, GPSDataArray& track, NmeaLoadPolicy* policy);
  // Stops (finishes, flushes, closes) if not stopped, without calling the callbacks. The track
  // must outlive the connection.
  ~LiveConnection();
  LiveConnection(const LiveConnection&) = delete;
  LiveConnection& operator=(const LiveConnection&) = delete;

  // Every line received goes to the file as received (its own bytes and line end; gpsd's JSON
  // lines are not received lines), flushed at each epoch; a write error stops the recording
  // with one log line and RecordingError(), never the reading. The FILE is the caller's.
  void RecordTo(FILE* file, std::string name);
  void SetFirstRetryMs(int ms) { m_firstRetryMs = m_retryMs = ms; }
  void SetConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
  Appended OnAppended;
  StateChanged OnStateChanged;

  // Starts opening the source. False, with Error(), when it cannot be opened at all (no such
  // port, busy, permission denied + dialout hint, name not found, a refused TCP connection to
  // a local address): no reconnecting then. A remote host's refusal or time-out comes later
  // from OnReady or OnTimer: state Stopped with Error(), as the source was never connected.
  bool Start();
  // The descriptor to watch now, -1 while waiting to reconnect or stopped; it changes when the
  // state changes (OnStateChanged is called after each change, so the caller re-watches there).
  int Descriptor() const { return m_fd; }
  // True while a TCP connection is being made: watch the descriptor for writing; else for reading.
  bool AwaitsWritable() const { return m_state == LiveState::Connecting; }
  // The descriptor is ready: finishes a connection in flight, or reads what is there (at most
  // kReadBytesPerCall), joins partial lines, announces finished epochs; a drop (end, error,
  // hang-up) goes to Reconnecting with the 1, 2, 4 ... 30 s waits, said in the log.
  void OnReady();
  // Milliseconds until OnTimer is due (a reconnect, a connection's time-out); -1 when nothing is.
  int TimerDueMs() const;
  void OnTimer();
  // Finishes the epoch in flight (announced), flushes the recording, closes; state Stopped.
  void Stop();

  LiveState State() const { return m_state; }
  const LiveSource& Source() const { return m_source; }
  uint64_t BytesRead() const { return m_bytesRead; }
  int Epochs() const { return m_epochs; } // epochs announced
  // When the last announced epoch with a position fix (GGA quality > 0, or RMC valid) came.
  std::optional<Clock::time_point> LastFixAt() const { return m_lastFixAt; }
  const std::string& Error() const { return m_error; }
  const std::string& RecordingError() const { return m_recordingError; }
  uint64_t LinesRecorded() const { return m_linesRecorded; }

private:
  void Open();
  void OnConnected();
  void OnOpenFailed(const std::string& why);
  void Drop(const char* why);
  void WaitToReopen();
  void CloseDescriptor();
  void SetState(LiveState state);
  void ReadAvailable();
  void TakeLines();
  void TakeLastLine();
  void TakeLine(const char* line, size_t length, std::string_view ending);
  void TakeSentence(const char* line, size_t length);
  void Announce(int before);
  void RecordLine(const char* line, size_t length, std::string_view ending);
  void Record(const char* bytes, size_t size);
  void FlushRecording();
  void StopRecording();

  LiveSource m_source;
  GPSDataArray& m_track;
  std::unique_ptr<NmeaTrackBuilder> m_builder;
  std::unique_ptr<LogLineReader> m_reader; // of the connection open now
  EpochEndLearner m_ends;
  std::optional<NMEAClock> m_endedEarlyAt; // the time of the epoch just ended early
  LiveState m_state = LiveState::Stopped;
  bool m_started = false;
  bool m_everConnected = false;
  int m_fd = -1;
  std::optional<Clock::time_point> m_dueAt;
  int m_firstRetryMs = kFirstRetryMs;
  int m_retryMs = kFirstRetryMs;
  int m_connectTimeoutMs = kConnectTimeoutMs;
  FILE* m_recording = nullptr;
  std::string m_recordingName;
  std::string m_recordingError;
  bool m_lastLineRecorded = false; // for the LF of its CR LF, which the next read may bring
  bool m_jsonGoesOn = false;       // the last piece of a line was of a gpsd report
  bool m_epochsToFlush = false;
  std::string m_error;
  uint64_t m_bytesRead = 0;
  uint64_t m_linesRecorded = 0;
  int m_epochs = 0;
  std::optional<Clock::time_point> m_lastFixAt;
};

// Waits up to maxWaitMs for the connection's descriptor or its timer and handles what came:
// one step of the loop of a program without an event loop. A signal ends the wait early.
void PollLiveConnection(LiveConnection& connection, int maxWaitMs);

// The file name a recording of the source gets: SOURCE-YYYYMMDD-HHMMSS.nmea with the local time
// given, SOURCE made of the source's kind, host/device name and port with characters other than
// letters, digits, '.', '_' and '-' turned into '-' (e.g. "ttyACM0-20261215-093000.nmea",
// "tcp-127.0.0.1-10110-....nmea").
std::string RecordingFileName(const LiveSource& source, const std::tm& localTime);
