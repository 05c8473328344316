/*
 * Reads a live source on the calling thread until a stop is asked. Run opens the source, feeds
 * each connection's lines through ReadUntilDropped and TakeLine into one NmeaTrackBuilder, and
 * after a drop reopens the source with doubling waits. TakeLine records each line and passes
 * sentences to the builder; whenever the track grows, it flushes the recording and announces the
 * new records. The stop and appended callbacks are held by pointer only for the length of Run.
 * Waits sleep in short steps, asking stop between them.
 */
#include "live_reader.h"

#include "gps_data_array.h"
#include "log_line_reader.h"
#include "nmea_loader.h"
#include "support/log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Closing the FILE also closes the descriptor that fdopen took over.
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

class ReadWatch {
public:
  ReadWatch(const LiveReader::StopAsked& stop, uint64_t& total, uint64_t before)
      : m_stop(stop), m_total(total), m_before(before)
  {
  }
  // Keeps the total current across reconnections: 5000 bytes before this connection and 300 read
  // on it give 5300. Returns false once stop answers true.
  bool GoOn(uint64_t bytesRead)
  {
    m_total = m_before + bytesRead;
    return !m_stop();
  }

private:
  const LiveReader::StopAsked& m_stop;
  uint64_t& m_total;
  uint64_t m_before;
};

} // namespace

LiveReader::LiveReader(LiveSource source, GPSDataArray& track, NmeaLoadPolicy* policy)
    : m_source(std::move(source)), m_track(track), m_policy(policy)
{
}

void LiveReader::RecordTo(FILE* file, std::string name)
{
  m_recording = file;
  m_recordingName = std::move(name);
}

bool LiveReader::Run(const StopAsked& stop, const Appended& appended)
{
  m_stop = &stop;
  m_appended = &appended;
  int fd = OpenLiveSource(m_source, m_error);
  if (fd < 0)
    return false;
  LogMessage("Live source %s connected", m_source.Text.c_str());
  NmeaTrackBuilder builder(m_track, m_policy);
  while (fd >= 0) {
    ReadUntilDropped(fd, builder);
    // A stop seen after the drop ends the loop without reconnecting; Reopen itself returns -1 if
    // the stop comes during its waits.
    fd = stop() ? -1 : Reopen();
  }
  const int before = m_track.Count();
  // Finish may complete the epoch still being collected, so that epoch is announced like the
  // others.
  builder.Finish();
  Announce(before);
  FlushRecording();
  LogMessage("Live source %s stopped: %d items, %llu bytes", m_source.Text.c_str(), m_track.Count(),
             static_cast<unsigned long long>(m_bytesRead));
  return true;
}

// A line cut by the drop is read as a line of its own, as at a file's end.
void LiveReader::ReadUntilDropped(int fd, NmeaTrackBuilder& builder)
{
  // If fdopen fails, it has not taken the descriptor, so the descriptor is closed here.
  std::unique_ptr<FILE, FileCloser> file(fdopen(fd, "rb"));
  if (!file) {
    close(fd);
    return;
  }
  // The FILE is unbuffered, so stdio holds no bytes back from the line reader.
  setvbuf(file.get(), nullptr, _IONBF, 0);
  ReadWatch watch(*m_stop, m_bytesRead, m_bytesRead);
  LogLineReader reader(file.get(), BindMethod<&ReadWatch::GoOn>(&watch));
  while (const char* line = reader.Next())
    TakeLine(line, reader.Length(), builder);
}

void LiveReader::TakeLine(const char* line, size_t length, NmeaTrackBuilder& builder)
{
  // gpsd's own reports are JSON objects, one a line, between the NMEA it relays.
  if (m_source.Kind == LiveKind::Gpsd && *line == '{')
    return;
  Record(line, length);
  const char* sentence = SentenceText(line);
  if (*sentence != '$')
    return;
  const int before = m_track.Count();
  // The sentence may start after the start of line; its length is the line's length less that
  // skipped prefix.
  builder.AddLine(sentence, length - static_cast<size_t>(sentence - line));
  if (m_track.Count() != before) {
    // Flushing before announcing means the epoch is in the recording by the time listeners hear of
    // it.
    FlushRecording();
    Announce(before);
  }
}

void LiveReader::Announce(int before)
{
  // A count of 10 before and 12 now gives (10, 11). Nothing is called when no record came or no
  // callback is set.
  if (m_track.Count() > before && *m_appended)
    (*m_appended)(before, m_track.Count() - 1);
}

void LiveReader::Record(const char* line, size_t length)
{
  if (m_recording == nullptr)
    return;
  // Each line is written with CR LF, whatever end it came with.
  if (fwrite(line, 1, length, m_recording) != length || fputs("\r\n", m_recording) == EOF)
    StopRecording();
  else
    ++m_linesRecorded;
}

void LiveReader::FlushRecording()
{
  if (m_recording != nullptr && fflush(m_recording) != 0)
    StopRecording();
}

void LiveReader::StopRecording()
{
  m_recordingError = "Recording to " + m_recordingName + " stopped: " + strerror(errno);
  LogMessage("%s", m_recordingError.c_str());
  // Later Record and FlushRecording calls do nothing; the FILE is not closed, as it is the
  // caller's.
  m_recording = nullptr;
}

int LiveReader::Reopen()
{
  int waitMs = m_firstRetryMs;
  for (;;) {
    LogMessage("Live source %s dropped: reconnecting in %g s", m_source.Text.c_str(), waitMs / 1000.0);
    if (!WaitUnlessStopped(waitMs))
      return -1;
    std::string why;
    const int fd = OpenLiveSource(m_source, why);
    if (fd >= 0) {
      LogMessage("Live source %s reconnected", m_source.Text.c_str());
      return fd;
    }
    LogMessage("%s", why.c_str());
    // With the defaults the waits run 1, 2, 4, 8, 16, 30, 30 ... s.
    waitMs = std::min(2 * waitMs, kLastRetryMs);
  }
}

// False when the stop came first.
bool LiveReader::WaitUnlessStopped(int ms)
{
  constexpr int kStepMs = LogLineReader::kWaitStepMs;
  for (int waited = 0; waited < ms; waited += kStepMs) {
    if ((*m_stop)())
      return false;
    // The last step is shortened so the total is ms; the check after the loop catches a stop that
    // came during it.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kStepMs, ms - waited)));
  }
  return !(*m_stop)();
}
