/*
 * A Qt window that measures a GPS track's positions against a chosen reference (the mean position,
 * a typed point or a reference log) and shows the result as a plot and a table of figures. Options
 * reads and checks the controls. Refresh turns the options into a report with ComputeAccuracy,
 * then hands a scene to the view and rows to the table. The constructor subscribes to the track's
 * change, filter and append notices, and the destructor removes them; appends are gathered by a
 * single-shot timer. Settings are read on construction and written on close, and the frame's
 * placement is restored on the first show and saved on close.
 */
#include "accuracy_form.h"

#include "accuracy_view.h"
#include "picture_file.h"
#include "time_zone_event.h"

#include "config/storage_link.h"
#include "controls/window_placement.h"
#include "gps/gps_data_array.h"
#include "gps/reference_match.h"
#include "support/text.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 860;
constexpr int kHeight = 520;
constexpr const char* kPlacementKey = "Accuracy/Window";
// Indexed by the ReferenceKind value, which Options takes straight from the reference box's index,
// so the box items, this list and that enum must keep one order.
constexpr const char* kReferenceNames[] = {"mean position", "point", "reference log"};

QToolButton* NewButton(const QString& caption, const QString& tip, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QLineEdit* NewEdit(const QString& placeholder, const QString& tip, int width, QWidget* parent)
{
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(placeholder);
  edit->setToolTip(tip);
  edit->setFixedWidth(width);
  return edit;
}

// The number typed; none for an empty or unreadable box.
std::optional<double> NumberIn(const QLineEdit* edit)
{
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  // A value that is not finite is treated like unreadable text.
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

TAccuracyForm::TAccuracyForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent)
    : QWidget(parent), m_track(track), m_settings(settings)
{
  setWindowTitle("Accuracy");
  m_view = new TAccuracyView(this);
  m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Three columns, matching the three texts ShowRows puts in each row.
  m_table = new QTableWidget(0, 3, this);
  m_table->setHorizontalHeaderLabels({"Figure", "Value", "Why empty"});
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_note = new QLabel(this);
  m_note->setWordWrap(true);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(m_view);
  auto* side = new QWidget(splitter);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(m_table, 1);
  sideLayout->addWidget(m_note);
  splitter->addWidget(side);
  // Equal stretch factors share extra width evenly between the plot and the table.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildChoicePanel());
  layout->addWidget(BuildPointPanel());
  layout->addWidget(splitter, 1);
  // The view's context menu shows the same two actions as the Picture button. They are created in
  // BuildChoicePanel, so that call must come first.
  m_view->addActions({mnuSavePicture, mnuCopyPicture});

  // Settings are read before the signals are connected, so filling the boxes starts no refresh.
  // The one initial refresh comes from TrackChanged below.
  ReadSettings();
  for (QComboBox* box : {cbRecords, cbReference, cbColour})
    connect(box, &QComboBox::currentIndexChanged, this, &TAccuracyForm::Refresh);
  for (QLineEdit* edit : {edQualities, edLat, edLon, edHeight})
    connect(edit, &QLineEdit::editingFinished, this, &TAccuracyForm::Refresh);
  // Each subscription has a matching unsubscribe in the destructor, with the same bound method.
  m_track.SubscribeChanged(BindMethod<&TAccuracyForm::TrackChanged>(this));
  m_track.SubscribeFilter(BindMethod<&TAccuracyForm::Refresh>(this));
  m_track.SubscribeAppended(BindMethod<&TAccuracyForm::RecordsAppended>(this));
  m_appendedRefresh.setSingleShot(true);
  m_appendedRefresh.setInterval(kAppendedRefreshMs);
  connect(&m_appendedRefresh, &QTimer::timeout, this, &TAccuracyForm::Refresh);
  // Also matches the reference box's log item to the track before the first Refresh.
  TrackChanged();
}

TAccuracyForm::~TAccuracyForm()
{
  // Mirrors the three subscriptions of the constructor, so the track is left with no bound method
  // of this form.
  m_track.UnsubscribeChanged(BindMethod<&TAccuracyForm::TrackChanged>(this));
  m_track.UnsubscribeFilter(BindMethod<&TAccuracyForm::Refresh>(this));
  m_track.UnsubscribeAppended(BindMethod<&TAccuracyForm::RecordsAppended>(this));
}

QSize TAccuracyForm::sizeHint() const
{
  return {kWidth, kHeight};
}

QWidget* TAccuracyForm::BuildChoicePanel()
{
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  cbRecords = new QComboBox(panel);
  cbRecords->addItems({"Good records", "All records"});
  cbRecords->setToolTip("Good: the records the filter passes; All: every record with a position");
  edQualities = NewEdit("all fix qualities",
                        "Only these GGA fix qualities, names or numbers 0 to 8: "
                        "e.g. rtk_fixed or 4,5; empty for all",
                        130, panel);
  cbReference = new QComboBox(panel);
  cbReference->addItems({"Mean position", "Point", "Reference log"});
  cbReference->setToolTip("What the positions are measured from");
  cbColour = new QComboBox(panel);
  cbColour->addItems({"Colour by fix quality", "Colour by time"});
  btnPicture = NewButton("Picture", "Save or copy the plot", panel);
  btnPicture->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(btnPicture);
  mnuSavePicture = menu->addAction("Save picture...", this, &TAccuracyForm::SavePictureClick);
  mnuCopyPicture = menu->addAction("Copy picture", this, &TAccuracyForm::CopyPicture);
  btnPicture->setMenu(menu);
  btnCopyFigures = NewButton("Copy figures", "Copy the figures as tab-separated text", panel);
  connect(btnCopyFigures, &QToolButton::clicked, this, &TAccuracyForm::CopyFigures);

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(4);
  for (QWidget* control : std::initializer_list<QWidget*>{cbRecords, edQualities, cbReference,
                                                          cbColour, btnPicture, btnCopyFigures})
    row->addWidget(control);
  row->addStretch(1);
  return panel;
}

// Shown only while the reference is a point.
QWidget* TAccuracyForm::BuildPointPanel()
{
  m_pointPanel = new QFrame(this);
  edLat = NewEdit("latitude", "Latitude, degrees, north positive", 120, m_pointPanel);
  edLon = NewEdit("longitude", "Longitude, degrees, east positive", 120, m_pointPanel);
  edHeight = NewEdit("height", "Height above the WGS 84 ellipsoid, metres; empty for none", 80,
                     m_pointPanel);
  btnFromCurrent =
      NewButton("From current record", "Take the current record's position", m_pointPanel);
  connect(btnFromCurrent, &QToolButton::clicked, this, &TAccuracyForm::TakeCurrentRecord);
  auto* row = new QHBoxLayout(m_pointPanel);
  row->setContentsMargins(3, 2, 3, 2);
  row->addWidget(new QLabel("Point:", m_pointPanel));
  for (QWidget* control : std::initializer_list<QWidget*>{edLat, edLon, edHeight, btnFromCurrent})
    row->addWidget(control);
  row->addStretch(1);
  return m_pointPanel;
}

void TAccuracyForm::ReadSettings()
{
  // Stored indexes are clamped to the boxes' ranges, so a stale or edited value cannot select a
  // missing item. The reference comes back only within the mean-to-point range, never as the log
  // item.
  cbRecords->setCurrentIndex(std::clamp(m_settings.ReadInt("Accuracy/Records", 0), 0, 1));
  edQualities->setText(QString::fromStdString(m_settings.ReadString("Accuracy/Qualities", "")));
  cbReference->setCurrentIndex(
      std::clamp(m_settings.ReadInt("Accuracy/Reference", kMeanItem), kMeanItem, kPointItem));
  edLat->setText(QString::fromStdString(m_settings.ReadString("Accuracy/PointLat", "")));
  edLon->setText(QString::fromStdString(m_settings.ReadString("Accuracy/PointLon", "")));
  edHeight->setText(QString::fromStdString(m_settings.ReadString("Accuracy/PointHeight", "")));
  cbColour->setCurrentIndex(std::clamp(m_settings.ReadInt("Accuracy/Colour", 0), 0, 1));
}

// The log item is not kept: the reference log is gone when the program starts again.
void TAccuracyForm::WriteSettings() const
{
  m_settings.WriteInt("Accuracy/Records", cbRecords->currentIndex());
  m_settings.WriteString("Accuracy/Qualities", edQualities->text().toStdString().c_str());
  // The box lists the log after the point, so capping at kPointItem stores a log choice as the
  // point.
  m_settings.WriteInt("Accuracy/Reference", std::min(cbReference->currentIndex(), kPointItem));
  m_settings.WriteString("Accuracy/PointLat", edLat->text().toStdString().c_str());
  m_settings.WriteString("Accuracy/PointLon", edLon->text().toStdString().c_str());
  m_settings.WriteString("Accuracy/PointHeight", edHeight->text().toStdString().c_str());
  m_settings.WriteInt("Accuracy/Colour", cbColour->currentIndex());
}

QWidget* TAccuracyForm::Frame() const
{
  // This is nullptr when the form sits in no MDI subwindow; placement is then neither restored nor
  // saved.
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TAccuracyForm::showEvent(QShowEvent* event)
{
  // As the satellites window: the frame takes the last closed one's placement when it first shows.
  if (!m_placed && Frame() != nullptr && !event->spontaneous()) {
    // Only the first non-spontaneous show restores. Later shows, and those the window system sends
    // on its own, leave the frame where it is.
    m_placed = true;
    RestoreFormPlacement(m_settings.SubItem(kPlacementKey), Frame());
  }
  QWidget::showEvent(event);
}

void TAccuracyForm::closeEvent(QCloseEvent* event)
{
  // Runs on every close, before the frame's placement is saved, and accepting lets the frame
  // close.
  WriteSettings();
  if (Frame() != nullptr)
    SaveFormPlacement(m_settings.SubItem(kPlacementKey), Frame());
  event->accept();
}

void TAccuracyForm::customEvent(QEvent* event)
{
  if (event->type() == TimeZoneChangeEvent())
    Refresh(); // the largest error's time is written in the display zone
}

void TAccuracyForm::TrackChanged()
{
  // Runs first, so the reference box matches the track before Refresh reads it.
  OfferReferenceLog();
  Refresh();
}

void TAccuracyForm::RecordsAppended(int /*first*/)
{
  // Only the first append of a burst starts the timer, and later ones while it runs are absorbed.
  // A stream of appends therefore refreshes at most once per kAppendedRefreshMs.
  if (!m_appendedRefresh.isActive())
    m_appendedRefresh.start();
}

void TAccuracyForm::OfferReferenceLog()
{
  const bool hasReference = m_track.Reference() != nullptr;
  auto* model = qobject_cast<QStandardItemModel*>(cbReference->model());
  // The log item is disabled while the track has no reference log.
  model->item(kLogItem)->setEnabled(hasReference);
  // Blocking the box's signals keeps these index changes from running Refresh; TrackChanged
  // refreshes right after.
  const QSignalBlocker blocker(cbReference);
  // A log that newly appears is selected once; while it stays, the user's choice stands. When it
  // goes away, a log selection falls back to the mean.
  if (hasReference && !m_hadReference)
    cbReference->setCurrentIndex(kLogItem);
  else if (!hasReference && cbReference->currentIndex() == kLogItem)
    cbReference->setCurrentIndex(kMeanItem);
  m_hadReference = hasReference;
}

// Returns none and fills error with the message for the first invalid control. For any reference
// but the point, the point boxes are not read.
std::optional<AccuracyOptions> TAccuracyForm::Options(std::string* error) const
{
  AccuracyOptions options;
  options.Records = cbRecords->currentIndex() == 0 ? RecordChoice::Good : RecordChoice::All;
  const std::string qualities = edQualities->text().trimmed().toStdString();
  if (!qualities.empty()) {
    options.Qualities = ParseQualityList(qualities);
    if (!options.Qualities) {
      if (error != nullptr)
        *error = "Fix qualities: names or numbers 0 to 8, such as rtk_fixed or 4,5";
      return std::nullopt;
    }
  }
  // Relies on the reference box order matching ReferenceKind.
  options.Reference = static_cast<ReferenceKind>(cbReference->currentIndex());
  if (options.Reference != ReferenceKind::Point)
    return options;
  const std::optional<double> lat = NumberIn(edLat);
  const std::optional<double> lon = NumberIn(edLon);
  const std::optional<double> height = NumberIn(edHeight);
  // A height box with text that NumberIn cannot read fails. An empty one means no height, which is
  // stored as 0 with PointHasHeight false. For example, lat "48.1" with an empty lon fails on the
  // missing longitude.
  if (!lat || !lon || !IsGeodeticInRange(*lat, *lon) ||
      (!height && !edHeight->text().trimmed().isEmpty())) {
    if (error != nullptr)
      *error =
          "Point: latitude -90 to 90 and longitude -180 to 180 degrees, height in metres or empty";
    return std::nullopt;
  }
  options.Point = {*lat, *lon, height.value_or(0)};
  options.PointHasHeight = height.has_value();
  return options;
}

std::string TAccuracyForm::Title(const AccuracyOptions& options) const
{
  const Figure& count = m_report.Get(AccuracyFigure::Count);
  // A missing count shows as 0, and the All choice reads "usable", as in "250 usable records
  // against the point".
  return FormatText("%d %s records against the %s", static_cast<int>(count.Value.value_or(0)),
                    options.Records == RecordChoice::Good ? "good" : "usable",
                    kReferenceNames[static_cast<int>(options.Reference)]);
}

void TAccuracyForm::Refresh()
{
  // Each refresh runs the whole chain: panel visibility, options, report, scene, note and table.
  m_pointPanel->setVisible(cbReference->currentIndex() == kPointItem);
  const auto colour = cbColour->currentIndex() == 0 ? ScatterColour::Quality : ScatterColour::Time;
  std::string error;
  const std::optional<AccuracyOptions> options = Options(&error);
  // Invalid options clear the report and rows, so the table empties and the plot and note both
  // show the error text.
  if (!options) {
    m_report = AccuracyReport();
    m_rows.clear();
    AccuracyScene scene;
    scene.Message = error;
    m_view->SetScene(std::move(scene));
    m_note->setText(QString::fromStdString(error));
    ShowRows();
    return;
  }
  m_report = ComputeAccuracy(m_track, m_track.Filter(), *options);
  m_rows = FigureRows(m_report, options->Reference == ReferenceKind::Log);
  m_view->SetScene(AccuracySceneOf(m_report, colour, Title(*options)));
  // The reference note, when there is one, goes on its own line above the time-to-first-fix note.
  m_note->setText(QString::fromStdString(
      (m_report.ReferenceNote.empty() ? "" : m_report.ReferenceNote + "\n") + kTimeToFirstFixNote));
  ShowRows();
}

void TAccuracyForm::ShowRows()
{
  // The row count is set first. Each cell then gets a new item, which the table owns and which
  // replaces the earlier one.
  m_table->setRowCount(static_cast<int>(m_rows.size()));
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
    const FigureRow& row = m_rows[static_cast<size_t>(r)];
    int column = 0;
    for (const std::string* text : {&row.Label, &row.Value, &row.Reason}) {
      auto* item = new QTableWidgetItem(QString::fromStdString(*text));
      item->setToolTip(item->text()); // a narrow column elides the reasons
      m_table->setItem(r, column++, item);
    }
  }
  m_table->resizeColumnsToContents();
}

QString TAccuracyForm::Note() const
{
  return m_note->text();
}

void TAccuracyForm::TakeCurrentRecord()
{
  // Does nothing when there is no current record, or when it has no position.
  const DataGPS* record = m_track.Record(m_track.CurrentRecord());
  if (record == nullptr)
    return;
  const EpochPosition position = EpochPositionOf(*record);
  if (!position.HasPosition)
    return;
  // Degrees keep 9 decimals and the height 3. A record without height empties the box.
  edLat->setText(QString::number(position.Position.Lat, 'f', 9));
  edLon->setText(QString::number(position.Position.Lon, 'f', 9));
  edHeight->setText(position.HasHeight ? QString::number(position.Position.Height, 'f', 3)
                                       : QString());
  // Needed because setText does not emit editingFinished, so the boxes alone would not refresh.
  Refresh();
}

QImage TAccuracyForm::Picture() const
{
  return m_view->Picture();
}

void TAccuracyForm::SavePictureClick()
{
  const QString fileName = AskPictureFile(this, m_settings);
  if (!fileName.isEmpty())
    SavePicture(fileName);
}

bool TAccuracyForm::SavePicture(const QString& fileName)
{
  return SavePictureFile(m_settings, Picture(), fileName);
}

void TAccuracyForm::CopyPicture()
{
  QGuiApplication::clipboard()->setImage(Picture());
}

void TAccuracyForm::CopyFigures()
{
  // Copies the rows of the last Refresh, which are the same rows the table shows.
  QGuiApplication::clipboard()->setText(QString::fromStdString(FigureRowsTsv(m_rows)));
}
