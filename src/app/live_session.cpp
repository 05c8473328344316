/*
 * Runs one live connection. The connection reads the source into the shared track, while the
 * session ties its descriptor and timer to the Qt event loop, counts the filter groups of newly
 * appended epochs, keeps an optional recording file and builds the status line. Start opens the
 * recording and hands it to the connection before starting it, and Stop, also run by the
 * destructor, tears everything down. Watch follows each call into the connection, since any of
 * them may change the descriptor, whether the connection waits to write, or its timer deadline.
 * Reads are batched: a readable descriptor disables the notifier, and the read happens
 * kReadGatherMs later.
 */
#include "live_session.h"

#include "connect_form.h"

#include "gps/gps_data_array.h"
#include "support/log.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {

constexpr int kStatusTickMs = 500; // the status line, the age of the last fix with it
// A receiver's bytes come a sentence or a USB packet at a time: taken a few milliseconds after
// the first, they are read in one go, for far fewer wake-ups at a small cost in delay.
constexpr int kReadGatherMs = 8;

QString ByteCountText(uint64_t bytes)
{
  // Integer division, with steps at 10 KB and 10 MB: 10239 gives "10239 bytes", and 10240 gives
  // "10 KB".
  if (bytes < 10 * 1024)
    return QString("%1 bytes").arg(bytes);
  if (bytes < 10 * 1024 * 1024)
    return QString("%1 KB").arg(bytes / 1024);
  return QString("%1 MB").arg(bytes / (1024 * 1024));
}

QString FixAgeText(const std::optional<std::chrono::steady_clock::time_point>& fixAt)
{
  if (!fixAt)
    return "no fix yet";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *fixAt).count();
  // One decimal below 10 s and whole seconds above: 3.27 shows "3.3" and 12.6 shows "13".
  return QString("last fix %1 s ago").arg(seconds, 0, 'f', seconds < 10 ? 1 : 0);
}

} // namespace

TLiveSession::TLiveSession(LiveSource source, GPSDataArray& track, const HStorageLink& settings,
                           const FilterSettings& filter)
    : m_track(track), m_filter(filter), m_policy(settings), m_connection(std::move(source), track, &m_policy)
{
  // Only the first new index is used; TakeAppended counts from there to the end of the track.
  m_connection.OnAppended = [this](int first, int) { TakeAppended(first); };
  m_connection.OnStateChanged = [this](LiveState state) {
    Watch();
    emit StatusChanged();
    // A remote host's refusal or silence comes after Start: the source was never read.
    if (state == LiveState::Stopped && m_started && !m_stopping && !m_connection.Error().empty()) {
      // The recording file is removed only when nothing was read.
      DropEmptyRecording();
      emit Failed();
    }
  };
  // Restarted by Watch with the connection's next deadline, so one shot per deadline is enough.
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &TLiveSession::TimerDue);
  m_gather.setSingleShot(true);
  // A precise timer keeps the 8 ms gather from being stretched by coarse rounding.
  m_gather.setTimerType(Qt::PreciseTimer);
  connect(&m_gather, &QTimer::timeout, this, &TLiveSession::ReadGathered);
  m_statusTicker.setInterval(kStatusTickMs);
  connect(&m_statusTicker, &QTimer::timeout, this, &TLiveSession::StatusChanged);
}

TLiveSession::~TLiveSession()
{
  Stop();
}

bool TLiveSession::Start(const LiveRecording& recording)
{
  if (recording.On)
    OpenRecording(recording);
  // A failed start removes the just-opened recording, since nothing was read into it.
  if (!m_connection.Start()) {
    DropEmptyRecording();
    return false;
  }
  m_started = true;
  Watch();
  m_statusTicker.start();
  return true;
}

void TLiveSession::Stop()
{
  // Set before m_connection.Stop, so the Stopped state that call reports does not emit Failed.
  m_stopping = true;
  if (m_connection.State() != LiveState::Stopped)
    m_connection.Stop();
  m_notifier.reset();
  m_timer.stop();
  m_gather.stop();
  m_statusTicker.stop();
  // Only closes the file: a stopped session keeps its recording even when empty.
  CloseRecording();
}

bool TLiveSession::IsRunning() const
{
  return m_connection.State() != LiveState::Stopped;
}

void TLiveSession::OpenRecording(const LiveRecording& recording)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const QString name = QString::fromStdString(RecordingFileName(m_connection.Source(), local));
  if (!QDir().mkpath(recording.Folder)) {
    LogMessage("Recording: cannot make the folder %s", recording.Folder.toLocal8Bit().constData());
    return;
  }
  const QString file = QDir(recording.Folder).filePath(name);
  const QByteArray path = QFile::encodeName(file);
  // With "x", fopen fails if the file already exists, so an earlier recording with the same name
  // is never overwritten.
  m_recording = fopen(path.constData(), "wbx");
  if (m_recording == nullptr) {
    LogMessage("Recording: cannot write %s: %s", path.constData(), strerror(errno));
    return;
  }
  m_recordingFile = file;
  m_connection.RecordTo(m_recording, path.toStdString());
  LogMessage("Recording to %s", path.constData());
}

// A source never read leaves no empty recording behind.
void TLiveSession::DropEmptyRecording()
{
  CloseRecording();
  if (!m_recordingFile.isEmpty() && m_connection.BytesRead() == 0)
    QFile::remove(m_recordingFile);
  m_recordingFile.clear();
}

void TLiveSession::CloseRecording()
{
  if (m_recording != nullptr)
    fclose(m_recording);
  m_recording = nullptr;
}

void TLiveSession::TakeAppended(int first)
{
  // Counts only the epochs from first onward into the running totals. Recount redoes the whole
  // track.
  CountFilterGroupsFrom(m_track, m_filter, first, m_counts);
  m_track.NotifyAppended(first);
  emit Appended(first);
}

void TLiveSession::Recount()
{
  m_counts = CountFilterGroups(m_track, m_filter);
  emit StatusChanged();
}

void TLiveSession::Watch()
{
  const int fd = m_connection.Descriptor();
  const QSocketNotifier::Type type =
      m_connection.AwaitsWritable() ? QSocketNotifier::Write : QSocketNotifier::Read;
  // A new notifier is made only when the descriptor or the direction it waits for changes.
  if (!m_notifier || m_notifier->socket() != fd || m_notifier->type() != type) {
    // Called from the notifier's own signal when the source drops: it goes once that returns.
    if (m_notifier) {
      m_notifier->setEnabled(false);
      m_notifier.release()->deleteLater();
    }
    // A negative descriptor leaves no notifier, so nothing wakes the session until the timer.
    if (fd >= 0) {
      m_notifier = std::make_unique<QSocketNotifier>(fd, type);
      connect(m_notifier.get(), &QSocketNotifier::activated, this, &TLiveSession::DescriptorReady);
    }
  }
  // A negative deadline means the connection wants no timer.
  const int due = m_connection.TimerDueMs();
  if (due >= 0)
    m_timer.start(due);
  else
    m_timer.stop();
}

void TLiveSession::DescriptorReady()
{
  // Waiting to write is handled at once, with no gather delay.
  if (m_connection.AwaitsWritable()) {
    m_connection.OnReady();
    Watch();
    return;
  }
  // Disabled so the still-readable descriptor does not fire again while the bytes gather.
  m_notifier->setEnabled(false);
  m_gather.start(kReadGatherMs);
}

void TLiveSession::ReadGathered()
{
  m_connection.OnReady();
  // OnReady can report a state change, and Watch can then drop or replace the notifier, so it is
  // checked before it is enabled.
  if (m_notifier)
    m_notifier->setEnabled(true);
  Watch();
}

void TLiveSession::TimerDue()
{
  m_connection.OnTimer();
  Watch();
}

QString TLiveSession::StatusText() const
{
  // The source text, state, bytes, epochs, fix age and filter summary, separated by " | ".
  QString text = QString("%1: %2 | %3 | %4 epochs | %5 | %6")
                     .arg(QString::fromStdString(m_connection.Source().Text))
                     .arg(LiveStateText(m_connection.State()))
                     .arg(ByteCountText(m_connection.BytesRead()))
                     .arg(m_connection.Epochs())
                     .arg(FixAgeText(m_connection.LastFixAt()))
                     .arg(QString::fromStdString(FilterSummaryText(m_counts, m_filter)));
  if (!m_connection.RecordingError().empty())
    text += " | " + QString::fromStdString(m_connection.RecordingError());
  return text;
}
