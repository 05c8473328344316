/*
 * Shows one record's sky at a time and moves through the track. The buttons, keys and play timer
 * all go through StepTo, which asks the track to select a record; the track's select notification
 * comes back as ShowRecord, which sets m_current and redraws. Track-wide changes (a new track, the
 * filter, appended records, the time zone) rebuild the scene from m_current through Refresh. Live
 * and Play exclude each other: starting play turns Live off and turning Live on stops play. The
 * speed choice and the frame's placement are read from the settings and written back on close.
 */
#include "satellites_form.h"

#include "picture_file.h"
#include "sky_view.h"
#include "time_zone_event.h"

#include "controls/window_placement.h"
#include "config/storage_link.h"
#include "gps/gps_data_array.h"
#include "gps/satellite_counts.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 480;
constexpr int kPanelHeight = 31;
// Log time beyond which a gap between records plays as a plain step: a receiver that paused
// for an hour should not hold the play for an hour.
constexpr int64_t kLongestStepMs = 5000;
constexpr int64_t kUntimedStepMs = 1000; // records without a time play one a second
constexpr const char* kPlacementKey = "Satellites/Window";

QToolButton* NewButton(const QString& caption, const QString& tip, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  // Buttons without focus leave the keyboard with the form, whose keyPressEvent handles the
  // stepping keys.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

} // namespace

TSatellitesForm::TSatellitesForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent)
    : QWidget(parent), m_track(track), m_settings(settings)
{
  setWindowTitle("Satellites");
  setFocusPolicy(Qt::StrongFocus);
  m_view = new TSkyView(this);
  m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildPanel());
  layout->addWidget(m_view, 1);
  // These actions are added after BuildPanel, which creates them; the context menu policy lists
  // them on a right-click.
  m_view->addActions({mnuSavePicture, mnuCopyPicture});

  m_timer.setInterval(kFrameMs);
  connect(&m_timer, &QTimer::timeout, this, &TSatellitesForm::PlayTick);
  // Each subscription is undone in the destructor with the same bound method.
  m_track.SubscribeChanged(BindMethod<&TSatellitesForm::TrackChanged>(this));
  m_track.SubscribeSelect(BindMethod<&TSatellitesForm::ShowRecord>(this));
  m_track.SubscribeFilter(BindMethod<&TSatellitesForm::FilterChanged>(this));
  m_track.SubscribeAppended(BindMethod<&TSatellitesForm::RecordsAppended>(this));
  ReadSettings();
  // TrackChanged runs last, once the panel exists, to pick the first record, set Live and force
  // the first scene.
  TrackChanged();
}

TSatellitesForm::~TSatellitesForm()
{
  m_track.UnsubscribeChanged(BindMethod<&TSatellitesForm::TrackChanged>(this));
  m_track.UnsubscribeSelect(BindMethod<&TSatellitesForm::ShowRecord>(this));
  m_track.UnsubscribeFilter(BindMethod<&TSatellitesForm::FilterChanged>(this));
  m_track.UnsubscribeAppended(BindMethod<&TSatellitesForm::RecordsAppended>(this));
}

QSize TSatellitesForm::sizeHint() const
{
  return {kWidth, kHeight};
}

QWidget* TSatellitesForm::BuildPanel()
{
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(kPanelHeight);
  btnFirst = NewButton("|<", "First record (Home)", panel);
  btnPrevious = NewButton("<", "Previous record (Left)", panel);
  btnPlay = NewButton("Play", "Play through the records at the chosen speed", panel);
  btnPlay->setCheckable(true);
  btnNext = NewButton(">", "Next record (Right)", panel);
  btnLast = NewButton(">|", "Last record (End)", panel);
  btnLive = NewButton("Live", "Follow the newest record as records arrive", panel);
  btnLive->setCheckable(true);
  cbSpeed = new QComboBox(panel);
  for (const int speed : kSpeeds)
    cbSpeed->addItem(QString("%1x").arg(speed));
  cbSpeed->setToolTip("Play speed: times the log's own time");
  cbSpeed->setFocusPolicy(Qt::NoFocus);
  btnPicture = NewButton("Picture", "Save or copy what the window shows", panel);
  btnPicture->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(btnPicture);
  mnuSavePicture = menu->addAction("Save picture...", this, &TSatellitesForm::SavePictureClick);
  mnuCopyPicture = menu->addAction("Copy picture", this, &TSatellitesForm::CopyPicture);
  btnPicture->setMenu(menu);

  connect(btnFirst, &QToolButton::clicked, this, [this] { StepTo(0); });
  connect(btnPrevious, &QToolButton::clicked, this, [this] { StepTo(m_current - 1); });
  connect(btnNext, &QToolButton::clicked, this, [this] { StepTo(m_current + 1); });
  // On an empty track this is StepTo(-1), which returns at once.
  connect(btnLast, &QToolButton::clicked, this, [this] { StepTo(m_track.Count() - 1); });
  connect(btnPlay, &QToolButton::toggled, this, &TSatellitesForm::SetPlaying);
  connect(btnLive, &QToolButton::toggled, this, &TSatellitesForm::SetLive);

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(2);
  for (QWidget* control : std::initializer_list<QWidget*>{btnFirst, btnPrevious, btnPlay, btnNext,
                                                           btnLast, btnLive, cbSpeed, btnPicture})
    row->addWidget(control);
  row->addStretch(1);
  return panel;
}

void TSatellitesForm::ReadSettings()
{
  const int speed = m_settings.ReadInt("Satellites/Speed", 0);
  // A stored index out of range picks the nearest speed: 7 gives index 2 (100x), and -1 gives 1x.
  cbSpeed->setCurrentIndex(std::clamp(speed, 0, cbSpeed->count() - 1));
}

void TSatellitesForm::WriteSettings() const
{
  m_settings.WriteInt("Satellites/Speed", cbSpeed->currentIndex());
}

// The child window frame around the form, when it has one.
QWidget* TSatellitesForm::Frame() const
{
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TSatellitesForm::showEvent(QShowEvent* event)
{
  // The frame takes the placement of the last satellites window closed, once, when it first
  // shows: after the child area placed it.
  if (!m_placed && Frame() != nullptr && !event->spontaneous()) {
    m_placed = true;
    RestoreFormPlacement(m_settings.SubItem(kPlacementKey), Frame());
  }
  QWidget::showEvent(event);
}

void TSatellitesForm::closeEvent(QCloseEvent* event)
{
  // The timer stops before the window closes, and the speed and frame placement are written for
  // the next window.
  SetPlaying(false);
  WriteSettings();
  if (Frame() != nullptr)
    SaveFormPlacement(m_settings.SubItem(kPlacementKey), Frame());
  event->accept();
}

void TSatellitesForm::StepTo(int index)
{
  if (m_track.Count() == 0)
    return;
  m_track.SelectRecord(std::clamp(index, 0, m_track.Count() - 1));
}

void TSatellitesForm::ShowRecord(int index)
{
  // This is checked before the equality test, so selecting any record but the newest ends Live
  // even when it is the record already shown.
  if (index != m_track.Count() - 1)
    SetLive(false);
  if (index == m_current)
    return;
  m_current = index;
  Refresh(false);
}

// The title counts the records, so the scene changes even where the record shown stays.
void TSatellitesForm::RecordsAppended(int /*first*/)
{
  // Live moves m_current without selecting the record in the track, so the other views keep their
  // places.
  if (m_live)
    m_current = m_track.Count() - 1;
  Refresh(false);
}

void TSatellitesForm::SetLive(bool live)
{
  m_live = live;
  // Without the blocker, setChecked would emit toggled, which is connected back to SetLive.
  const QSignalBlocker blocker(btnLive);
  btnLive->setChecked(live);
  if (!live)
    return;
  SetPlaying(false);
  m_current = m_track.Count() - 1;
  Refresh(false);
}

// The track's current record, as the other views show it; without one (a new log), the first
// record that has satellites to show. An empty track is a live source starting: its records
// are followed as they come.
void TSatellitesForm::TrackChanged()
{
  SetPlaying(false);
  const int current = m_track.CurrentRecord();
  // With no current record, FirstRecordWithSatellites picks where to start.
  m_current = current >= 0 ? current : FirstRecordWithSatellites(m_track);
  // Live is on only for an empty track; any loaded track turns it off.
  SetLive(m_track.Count() == 0);
  Refresh(true);
}

void TSatellitesForm::FilterChanged()
{
  Refresh(false);
}

void TSatellitesForm::customEvent(QEvent* event)
{
  if (event->type() == TimeZoneChangeEvent())
    Refresh(false);
}

void TSatellitesForm::Refresh(bool force)
{
  m_view->SetScene(SkySceneOf(m_track, m_current), force);
}

// The keys of kSatellitesFormKeys (satellites_form_keys.h), which the shortcuts dialog lists.
void TSatellitesForm::keyPressEvent(QKeyEvent* event)
{
  const int key = event->key();
  if (key == Qt::Key_Left || key == Qt::Key_Right)
    StepTo(m_current + (key == Qt::Key_Left ? -1 : 1));
  else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
    StepTo(m_current + (key == Qt::Key_PageUp ? -kPageStep : kPageStep));
  else if (key == Qt::Key_Home)
    StepTo(0);
  else if (key == Qt::Key_End)
    StepTo(m_track.Count() - 1);
  else if (key == Qt::Key_Space)
    btnPlay->toggle();
  else
    QWidget::keyPressEvent(event);
}

int TSatellitesForm::Speed() const
{
  // The clamp covers a combo box with no selection, whose index is -1.
  return kSpeeds[std::clamp(cbSpeed->currentIndex(), 0, static_cast<int>(std::size(kSpeeds)) - 1)];
}

void TSatellitesForm::SetPlaying(bool playing)
{
  // Play needs a record after the current one: with 10 records and the tenth shown, playing
  // becomes false and the button stays unchecked.
  playing = playing && m_current >= 0 && m_current + 1 < m_track.Count();
  if (playing)
    SetLive(false);
  if (playing != m_timer.isActive()) {
    if (playing) {
      // The budget and clock restart here, so time that passed before Play is not played.
      m_playBudgetMs = 0;
      m_clock.start();
      m_timer.start();
    } else {
      m_timer.stop();
    }
  }
  const QSignalBlocker blocker(btnPlay);
  btnPlay->setChecked(playing);
  btnPlay->setText(playing ? "Pause" : "Play");
}

void TSatellitesForm::PlayTick()
{
  // restart() returns the milliseconds since the last start, so each tick plays the real time
  // since the tick before, about kFrameMs.
  PlayFor(m_clock.restart());
}

int64_t TSatellitesForm::StepMs(int index) const
{
  const DataGPS* from = m_track.Record(index);
  const DataGPS* to = m_track.Record(index + 1);
  if (from == nullptr || to == nullptr || from->Time == 0 || to->Time == 0)
    return kUntimedStepMs;
  const int64_t step = to->Time - from->Time;
  return step >= 0 && step <= kLongestStepMs ? step : kUntimedStepMs;
}

void TSatellitesForm::PlayFor(int64_t elapsedMs)
{
  if (m_current < 0)
    return;
  // At 10x a 40 ms tick adds 400 ms; with records 1000 ms apart, the third tick brings the budget
  // to 1200, steps one record and keeps 200.
  m_playBudgetMs += elapsedMs * Speed();
  int index = m_current;
  const int last = m_track.Count() - 1;
  // At high speed one tick may pass several records, since 100x adds 4000 ms a tick.
  while (index < last && StepMs(index) <= m_playBudgetMs) {
    m_playBudgetMs -= StepMs(index);
    ++index;
  }
  if (index != m_current)
    StepTo(index);
  if (m_current >= last)
    SetPlaying(false);
}

QImage TSatellitesForm::Picture() const
{
  return m_view->Picture();
}

void TSatellitesForm::SavePictureClick()
{
  const QString fileName = AskPictureFile(this, m_settings);
  if (!fileName.isEmpty())
    SavePicture(fileName);
}

bool TSatellitesForm::SavePicture(const QString& fileName)
{
  return SavePictureFile(m_settings, Picture(), fileName);
}

void TSatellitesForm::CopyPicture()
{
  QGuiApplication::clipboard()->setImage(Picture());
}
