/*
 * Drives one live NMEA source through its states: Start opens it, OnReady and OnTimer move it on,
 * and Stop ends it. An open either completes at once or stays Connecting until FinishConnecting
 * succeeds or the connect timeout passes. A failure before the first connection stops with
 * m_error, while a later failure waits m_retryMs and reopens. Bytes read pass through a
 * LogLineReader into lines: gpsd's JSON lines are skipped, and the rest are recorded and, if they
 * are sentences, given to the NmeaTrackBuilder. The epoch-end learner may finish an epoch early,
 * and new records are announced through OnAppended.
 */
#include "live_connection.h"

#include "gps_data_array.h"
#include "log_line_reader.h"
#include "nmea_loader.h"
#include "support/log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

int MsUntil(LiveConnection::Clock::time_point when)
{
  // Rounds up, so a deadline still ahead never reports 0 ms, and clamps a passed deadline to 0
  // rather than a negative value, which poll would read as waiting forever.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - LiveConnection::Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

bool HasFix(const DataGPS& record)
{
  // A record counts as a fix when GGA quality is above 0 or RMC status is 'A'.
  return record.GGA.Quality > 0 || record.RMC.Status == 'A';
}

// The kind's name in recording names: what the user wrote before "://".
const char* KindName(LiveKind kind)
{
  switch (kind) {
  case LiveKind::Serial:
    return "serial";
  case LiveKind::Tcp:
    return "tcp";
  case LiveKind::Udp:
    return "udp";
  case LiveKind::Gpsd:
    return "gpsd";
  }
  return "";
}

std::string FileNameSafe(std::string text)
{
  // Anything but letters, digits, '.', '_' and '-' becomes '-', so a host such as "::1" gives
  // "--1".
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      c = '-';
  return text;
}

} // namespace

const char* LiveStateText(LiveState state)
{
  switch (state) {
  case LiveState::Connecting:
    return "connecting";
  case LiveState::Connected:
    return "connected";
  case LiveState::Reconnecting:
    return "reconnecting";
  case LiveState::Stopped:
    return "stopped";
  }
  return "";
}

LiveConnection::LiveConnection(LiveSource source, GPSDataArray& track, NmeaLoadPolicy* policy)
    : m_source(std::move(source)), m_track(track), m_builder(std::make_unique<NmeaTrackBuilder>(track, policy))
{
}

LiveConnection::~LiveConnection()
{
  // The caller's callbacks may refer to what it is tearing down.
  OnAppended = nullptr;
  OnStateChanged = nullptr;
  Stop();
}

void LiveConnection::RecordTo(FILE* file, std::string name)
{
  m_recording = file;
  m_recordingName = std::move(name);
}

bool LiveConnection::Start()
{
  // Without m_started, Stop and the destructor do nothing for a connection never started.
  m_started = true;
  m_error.clear();
  Open();
  return m_state != LiveState::Stopped;
}

// Opens the source, at the start or after a wait; the state says how it went.
void LiveConnection::Open()
{
  bool connecting = false;
  std::string why;
  m_fd = OpenLiveSource(m_source, why, connecting);
  if (m_fd < 0) {
    OnOpenFailed(why);
  } else if (connecting) {
    // The open is still in progress; OnTimer fails it with ConnectTimedOut if it has not finished
    // by then.
    m_dueAt = Clock::now() + std::chrono::milliseconds(m_connectTimeoutMs);
    SetState(LiveState::Connecting);
  } else {
    OnConnected();
  }
}

void LiveConnection::OnConnected()
{
  m_dueAt.reset();
  // A successful connection restarts the back-off from the first retry delay.
  m_retryMs = m_firstRetryMs;
  m_reader = std::make_unique<LogLineReader>();
  m_jsonGoesOn = false;
  m_lastLineRecorded = false;
  LogMessage(m_everConnected ? "Live source %s reconnected" : "Live source %s connected", m_source.Text.c_str());
  m_everConnected = true;
  SetState(LiveState::Connected);
}

// A source never connected is refused; one that was is tried again later.
void LiveConnection::OnOpenFailed(const std::string& why)
{
  CloseDescriptor();
  if (!m_everConnected) {
    m_error = why;
    SetState(LiveState::Stopped);
    return;
  }
  LogMessage("%s", why.c_str());
  // Each failed reopen doubles the wait (for example 4 s becomes 8 s) until it reaches
  // kLastRetryMs.
  m_retryMs = std::min(2 * m_retryMs, kLastRetryMs);
  WaitToReopen();
}

// A line cut by the drop is read as a line of its own, as at a file's end; the epoch being
// collected goes on with the lines of the next connection.
void LiveConnection::Drop(const char* why)
{
  // This must come before CloseDescriptor, which destroys the reader that holds the cut line.
  TakeLastLine();
  if (why != nullptr)
    LogMessage("Live source %s: %s", m_source.Text.c_str(), why);
  CloseDescriptor();
  WaitToReopen();
}

void LiveConnection::WaitToReopen()
{
  LogMessage("Live source %s dropped: reconnecting in %g s", m_source.Text.c_str(), m_retryMs / 1000.0);
  m_dueAt = Clock::now() + std::chrono::milliseconds(m_retryMs);
  SetState(LiveState::Reconnecting);
}

void LiveConnection::CloseDescriptor()
{
  if (m_fd >= 0)
    close(m_fd);
  m_fd = -1;
  m_reader.reset();
}

void LiveConnection::SetState(LiveState state)
{
  m_state = state;
  if (OnStateChanged)
    OnStateChanged(state);
}

void LiveConnection::OnReady()
{
  if (m_state == LiveState::Connecting) {
    std::string why;
    if (FinishConnecting(m_source, m_fd, why))
      OnConnected();
    else
      OnOpenFailed(why);
  } else if (m_state == LiveState::Connected) {
    ReadAvailable();
  }
}

// Reads until nothing more is there or the call's share is read. A datagram of no bytes is
// not the end: only a stream's read of none is.
void LiveConnection::ReadAvailable()
{
  std::array<char, 64 * 1024> buffer;
  // The loop stops once kReadBytesPerCall is reached, so one busy source cannot hold the caller.
  // The last read may take the total past it by up to one buffer.
  for (size_t total = 0; total < kReadBytesPerCall;) {
    const ssize_t got = read(m_fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    if (got < 0 || (got == 0 && m_source.Kind != LiveKind::Udp)) {
      // A stream's end of file passes no reason, so only the reconnect message is logged.
      Drop(got < 0 ? strerror(errno) : nullptr);
      return;
    }
    total += static_cast<size_t>(got);
    m_bytesRead += static_cast<uint64_t>(got);
    m_reader->Push(buffer.data(), static_cast<size_t>(got));
    TakeLines();
    // A refusal from the reader drops the connection like a failed read, and its text is the
    // logged reason.
    if (m_reader->Refusal() != nullptr) {
      Drop(m_reader->Refusal());
      return;
    }
  }
}

// The source ends here: a line without its end is a line all the same.
void LiveConnection::TakeLastLine()
{
  m_reader->EndPushes();
  TakeLines();
}

// The lines complete so far; the recording is flushed once they ended an epoch.
void LiveConnection::TakeLines()
{
  for (;;) {
    const char* line = m_reader->Next();
    // A LF taken after a CR that already ended a line is written only if that line was recorded,
    // so skipped JSON lines leave no stray LF in the recording.
    if (m_reader->TookLfAfterCr() && m_lastLineRecorded)
      Record("\n", 1);
    if (line == nullptr)
      break;
    TakeLine(line, m_reader->Length(), m_reader->Ending());
  }
  // Flushing once per batch of lines that added records, not once per line, keeps the writes few.
  if (m_epochsToFlush)
    FlushRecording();
  m_epochsToFlush = false;
}

void LiveConnection::TakeLine(const char* line, size_t length, std::string_view ending)
{
  // gpsd's own reports are JSON objects, one a line (which may come in pieces), between the
  // NMEA it relays.
  const bool json = m_source.Kind == LiveKind::Gpsd && (m_jsonGoesOn || *line == '{');
  m_jsonGoesOn = json && ending.empty();
  m_lastLineRecorded = !json;
  if (json)
    return;
  RecordLine(line, length, ending);
  const char* sentence = SentenceText(line);
  if (*sentence == '$')
    TakeSentence(sentence, length - static_cast<size_t>(sentence - line));
}

void LiveConnection::TakeSentence(const char* line, size_t length)
{
  EpochEndLearner::Sentence seen;
  seen.SentenceKind = EpochEndLearner::KindOf(line, length);
  // This is the stamp of the epoch collected before this line. If the line begins a new record,
  // its milliseconds belong to the epoch that just ended.
  const std::optional<NMEAClock> collecting = m_builder->CollectedStamp().Clock;
  const int before = m_track.Count();
  m_builder->AddLine(line, length);
  const std::optional<NMEAClock>& clock = m_builder->CollectedStamp().Clock;
  seen.BeganEpoch = m_track.Count() != before;
  if (seen.BeganEpoch && collecting)
    seen.EndedEpochMs = collecting->Ms;
  seen.EpochTimed = clock.has_value();
  // m_endedEarlyAt only ever compares with the one sentence right after an early end, and is
  // cleared on the next line.
  seen.SameTimeAsEndedEarly = m_endedEarlyAt && clock && SameEpochTime(*m_endedEarlyAt, *clock);
  m_endedEarlyAt.reset();
  // When the learner judges this sentence to be its epoch's last, the epoch is finished now
  // instead of at the next epoch's first sentence. Its clock is kept to check the next sentence.
  if (m_ends.Take(seen)) {
    m_endedEarlyAt = clock;
    m_builder->FinishEpoch();
  }
  Announce(before);
}

void LiveConnection::Announce(int before)
{
  const int count = m_track.Count();
  if (count == before)
    return;
  m_epochs += count - before;
  m_epochsToFlush = true;
  for (int i = before; i < count; ++i)
    if (HasFix(*m_track.Record(i)))
      m_lastFixAt = Clock::now();
  // The range is inclusive: with before 10 and count 13, the call passes 10 and 12.
  if (OnAppended)
    OnAppended(before, count - 1);
}

int LiveConnection::TimerDueMs() const
{
  return m_dueAt ? MsUntil(*m_dueAt) : -1;
}

void LiveConnection::OnTimer()
{
  // Calls before the deadline, or with no deadline set, do nothing.
  if (!m_dueAt || Clock::now() < *m_dueAt)
    return;
  m_dueAt.reset();
  if (m_state == LiveState::Reconnecting)
    Open();
  else if (m_state == LiveState::Connecting)
    OnOpenFailed(ConnectTimedOut(m_source));
}

void LiveConnection::Stop()
{
  if (!m_started || m_state == LiveState::Stopped)
    return;
  // A reader exists only while connected; it holds any unfinished line.
  if (m_reader)
    TakeLastLine();
  CloseDescriptor();
  m_dueAt.reset();
  const int before = m_track.Count();
  // Finish completes the epoch still being collected, which Announce then reports like any other.
  m_builder->Finish();
  Announce(before);
  FlushRecording();
  LogMessage("Live source %s stopped: %d items, %llu bytes", m_source.Text.c_str(), m_track.Count(),
             static_cast<unsigned long long>(m_bytesRead));
  SetState(LiveState::Stopped);
}

void LiveConnection::RecordLine(const char* line, size_t length, std::string_view ending)
{
  Record(line, length);
  Record(ending.data(), ending.size());
  m_linesRecorded += m_recording != nullptr;
}

void LiveConnection::Record(const char* bytes, size_t size)
{
  // A short write ends the recording for good: m_recording is cleared, but the FILE is not closed
  // here.
  if (m_recording != nullptr && size != 0 && fwrite(bytes, 1, size, m_recording) != size)
    StopRecording();
}

void LiveConnection::FlushRecording()
{
  if (m_recording != nullptr && fflush(m_recording) != 0)
    StopRecording();
}

void LiveConnection::StopRecording()
{
  // errno is still the one left by the failed fwrite or fflush.
  m_recordingError = "Recording to " + m_recordingName + " stopped: " + strerror(errno);
  LogMessage("%s", m_recordingError.c_str());
  m_recording = nullptr;
}

void PollLiveConnection(LiveConnection& connection, int maxWaitMs)
{
  const int timerMs = connection.TimerDueMs();
  const int waitMs = timerMs >= 0 ? std::min(timerMs, maxWaitMs) : maxWaitMs;
  pollfd watched{connection.Descriptor(), static_cast<short>(connection.AwaitsWritable() ? POLLOUT : POLLIN), 0};
  // With no descriptor, as during a reconnect wait, poll watches nothing and only sleeps until the
  // timer.
  const int ready = poll(&watched, watched.fd >= 0 ? 1 : 0, waitMs);
  if (ready > 0)
    connection.OnReady();
  // The timer is checked after readiness is handled, and TimerDueMs returns 0 only once the
  // deadline has passed.
  if (connection.TimerDueMs() == 0)
    connection.OnTimer();
}

std::string RecordingFileName(const LiveSource& source, const std::tm& localTime)
{
  std::string name;
  if (source.Kind == LiveKind::Serial) {
    // A serial device keeps its name after the last '/', so "/dev/ttyUSB0" gives "ttyUSB0". With
    // no '/', npos + 1 is 0 and the whole text is kept.
    name = source.Host.substr(source.Host.rfind('/') + 1);
  } else {
    name = KindName(source.Kind);
    if (!source.Host.empty())
      name += "-" + source.Host;
    // For example, tcp with host "gps.local" and port 2947 gives "tcp-gps.local-2947".
    name += "-" + std::to_string(source.Port);
  }
  std::array<char, 32> stamp{};
  // The stamp is "-", the date, "-", the time and ".nmea", 21 characters, well within the 32-byte
  // buffer.
  strftime(stamp.data(), stamp.size(), "-%Y%m%d-%H%M%S.nmea", &localTime);
  return FileNameSafe(name) + stamp.data();
}
