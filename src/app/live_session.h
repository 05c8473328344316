#pragma once
// A live source read into the track from the window's event loop: its descriptor is watched
// with a socket notifier, its waits run on a timer, the epochs it appends are announced to the
// views, and what it sends is recorded to a file. It says what it is doing in one status line.

#include "config/storage_link.h"
#include "gps/filter_summary.h"
#include "gps/live_connection.h"
#include "gps/nmea_loader.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <memory>

class GPSDataArray;
class QSocketNotifier;
struct LiveRecording;

class TLiveSession : public QObject {
  Q_OBJECT

public:
  TLiveSession(LiveSource source, GPSDataArray& track, const HStorageLink& settings,
               const FilterSettings& filter);
  ~TLiveSession() override;
  TLiveSession(const TLiveSession&) = delete;
  TLiveSession& operator=(const TLiveSession&) = delete;

  // Opens the source and, when asked, the recording file (SOURCE-YYYYMMDD-HHMMSS.nmea in the
  // folder, made if needed). False when the source cannot be opened, with Error saying why; a
  // recording file that cannot be made is said in the log and the source read all the same.
  bool Start(const LiveRecording& recording);
  // Finishes the epoch in flight, closes the source and the recording.
  void Stop();
  bool IsRunning() const;
  // "SOURCE: STATE | N bytes | N epochs | last fix N s ago | Good N of N: ..." and, once
  // recording failed, why.
  QString StatusText() const;
  const std::string& Error() const { return m_connection.Error(); }
  // The recording's file name, empty when not recording.
  const QString& RecordingFile() const { return m_recordingFile; }
  // The filter changed: the summary is counted again.
  void Recount();

signals:
  // The state changed or half a second passed: the status line is to be shown again.
  void StatusChanged();
  // Records first..Count-1 were appended.
  void Appended(int first);
  // The source could not be connected after all (a remote host refused or did not answer);
  // Error says why.
  void Failed();

private:
  void OpenRecording(const LiveRecording& recording);
  void CloseRecording();
  void DropEmptyRecording();
  void TakeAppended(int first);
  // Watches the descriptor the connection has now and arms the timer for its next wait.
  void Watch();
  void DescriptorReady();
  void ReadGathered();
  void TimerDue();

  GPSDataArray& m_track;
  const FilterSettings& m_filter;
  NmeaLoadPolicy m_policy;
  LiveConnection m_connection;
  FilterCounts m_counts;
  bool m_started = false;  // Start said yes: a failure from then on is told by Failed
  bool m_stopping = false; // asked to stop: the end is no failure
  FILE* m_recording = nullptr;
  QString m_recordingFile;
  std::unique_ptr<QSocketNotifier> m_notifier;
  QTimer m_timer;     // the connection's next wait
  QTimer m_gather;    // from the first bytes to reading them with those that follow
  QTimer m_statusTicker; // the counts and the age of the last fix, shown twice a second
};
