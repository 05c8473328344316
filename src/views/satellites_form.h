#pragma once
// "Satellites": the sky plot and signal bars of the current record. Opens at the current record
// and follows it; its keys and buttons step through the records and make the stepped-to
// record current for every view; Play steps on a timer at 1x, 10x or 100x of the log's own
// time. While records arrive from a live source it shows the newest, until the user steps to
// another record or plays; the Live button, checked while it follows, returns to the newest.
// Saves or copies what it shows as a picture. Its child window frame keeps the placement of
// the last one closed ("Satellites/Window"), its speed is "Satellites/Speed".

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class GPSDataArray;
class HStorageLink;
class QAction;
class QComboBox;
class QToolButton;
class TSkyView;

class TSatellitesForm : public QWidget {
  Q_OBJECT

public:
  static constexpr int kPageStep = 60; // records for Page Up and Page Down
  static constexpr int kFrameMs = 40;  // the play timer's period
  static constexpr int kSpeeds[] = {1, 10, 100};

  TSatellitesForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent = nullptr);
  ~TSatellitesForm() override;

  QSize sizeHint() const override;

  int CurrentIndex() const { return m_current; }
  // Makes the record (clamped to the track) current for every view.
  void StepTo(int index);
  // Shows the record: the track's current-record notification. Any record but the newest
  // stops following the newest.
  void ShowRecord(int index);
  // Records first..Count-1 arrived: the newest is shown while the window follows them; the
  // record shown stays otherwise.
  void RecordsAppended(int first);
  // Following the newest record as records arrive; turning it on shows the newest. The window
  // does not make the newest record current for the other views, whose places stay.
  bool IsLive() const { return m_live; }
  void SetLive(bool live);

  bool IsPlaying() const { return m_timer.isActive(); }
  void SetPlaying(bool playing);
  // Times the log's records by the real time that passed, at the chosen speed, and steps to
  // the record that time has reached; stops at the last record.
  void PlayFor(int64_t elapsedMs);
  int Speed() const;

  QImage Picture() const;
  void SavePictureClick();
  bool SavePicture(const QString& fileName);
  void CopyPicture();

  TSkyView* View() const { return m_view; }

  QToolButton* btnFirst = nullptr;
  QToolButton* btnPrevious = nullptr;
  QToolButton* btnPlay = nullptr;
  QToolButton* btnNext = nullptr;
  QToolButton* btnLast = nullptr;
  QToolButton* btnLive = nullptr; // checked while the window follows the newest record
  QComboBox* cbSpeed = nullptr;
  QToolButton* btnPicture = nullptr;
  QAction* mnuSavePicture = nullptr;
  QAction* mnuCopyPicture = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QWidget* Frame() const;
  QWidget* BuildPanel();
  void TrackChanged();
  void FilterChanged();
  void Refresh(bool force);
  void PlayTick();
  // The log time from the record at index to the next, for playing.
  int64_t StepMs(int index) const;
  void ReadSettings();
  void WriteSettings() const;

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  TSkyView* m_view = nullptr;
  int m_current = -1;
  bool m_live = false;
  bool m_placed = false;
  QTimer m_timer;
  QElapsedTimer m_clock;
  int64_t m_playBudgetMs = 0; // log time played but not yet stepped over
};
