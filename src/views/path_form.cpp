#include "path_form.h"

#include "path_paint_box.h"
#include "path_painter.h"

#include "config/file_bytes.h"
#include "config/last_path.h"
#include "config/storage_link.h"
#include "gps/filter_summary.h"
#include "gps/gps_data_array.h"
#include "gps/gpx_export.h"
#include "gps/points_file.h"
#include "gps/track_export.h"
#include "support/error.h"
#include "support/log.h"
#include "support/prompt.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kFormWidth = 602;
constexpr int kFormHeight = 250;
constexpr int kMinWidth = 150;
constexpr int kMinHeight = 250;
constexpr int kTopPanelHeight = 25;
constexpr int kPaintOffset = 10; // the paint box's place in the scroll box, and the margin after it
constexpr int kPlotMargin = 10;  // grey around the plot, where the marks of its edge points show
constexpr int kKeyScroll = 50;
constexpr int kMaxInterval = 1000000;
constexpr int kStatusWidths[TPathForm::kStatusPanels] = {20, 80, 20, 80, 100, 100, 100, 200, 50};
const QColor kBoxColor(128, 128, 128);
const QColor kAllColor(255, 0, 0);
const QColor kGoodColor(0, 0, 128);

// The pixel rectangle, right and bottom exclusive, as Qt's inclusive rectangle.
QRect ToQRect(const BoundsRect& rect)
{
  return QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
}

// The list's record nearest to the plane point; none (-1) for an empty list, so that a double
// click where nothing is drawn selects nothing.
int HoverIndexAt(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                 PlanePoint plane)
{
  return points.Indexes.empty() ? -1 : NearestRecord(points, track, type, plane);
}

QToolButton* FlatButton(const QString& caption, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setAutoRaise(true);
  return button;
}

struct ExportDialogText {
  const char* title;
  const char* filter;
  const char* suffix;
};

ExportDialogText DialogText(TPathForm::ExportKind kind)
{
  switch (kind) {
  case TPathForm::ExportKind::OziTrack:
    return {"Select file to export...", "OZI explorer track files (PLT) (*.plt)", "plt"};
  case TPathForm::ExportKind::GpxTrack:
    return {"Select file to export...", "GPX track files (*.gpx)", "gpx"};
  case TPathForm::ExportKind::Picture:
    break;
  }
  return {"Save picture...", "PNG pictures (*.png)", "png"};
}

} // namespace

TPathForm::TPathForm(GPSDataArray& track, const HStorageLink& settings,
                     const FilterSettings& filter, QWidget* parent)
    : QWidget(parent), m_track(track), m_settings(settings), m_filter(filter)
{
  setWindowTitle("Data path");
  resize(kFormWidth, kFormHeight);
  setMinimumSize(kMinWidth, kMinHeight);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scrollContent = new QWidget;
  m_paint = new TPathPaintBox(*this, m_scrollContent);
  m_paint->move(kPaintOffset, kPaintOffset);
  m_scroll->setWidget(m_scrollContent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildTopPanel());
  column->addWidget(m_scroll, 1);
  column->addWidget(BuildStatusBar());
  // The window sees every key before its controls do.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) {
    if (qobject_cast<QMenu*>(child) == nullptr)
      child->installEventFilter(this);
  }

  SetZoom(100);
  m_track.SubscribeChanged(BindMethod<&TPathForm::TrackChanged>(this));
  m_track.SubscribeSelect(BindMethod<&TPathForm::SetCurrent>(this));
  m_track.SubscribeFilter(BindMethod<&TPathForm::Recalculate>(this));
  ReadSettings();
  Recalculate();
}

TPathForm::~TPathForm()
{
  m_track.UnsubscribeChanged(BindMethod<&TPathForm::TrackChanged>(this));
  m_track.UnsubscribeSelect(BindMethod<&TPathForm::SetCurrent>(this));
  m_track.UnsubscribeFilter(BindMethod<&TPathForm::Recalculate>(this));
}

QSize TPathForm::sizeHint() const
{
  return QSize(kFormWidth, kFormHeight);
}

QWidget* TPathForm::BuildTopPanel()
{
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(kTopPanelHeight);
  btnRefresh = FlatButton("Refresh", panel);
  cbType = new QComboBox(panel);
  cbType->addItems({"GGA", "RMC"});
  btnZoomIn = FlatButton("+", panel);
  btnZoomOut = FlatButton("-", panel);
  btnExport = FlatButton("Export", panel);
  auto* exportMenu = new QMenu(btnExport);
  mnuExportOzi = exportMenu->addAction("OZI Explorer track file...");
  mnuExportGpx = exportMenu->addAction("GPX track file...");
  exportMenu->addSeparator();
  mnuSavePicture = exportMenu->addAction("Save picture...");
  btnExport->setMenu(exportMenu);
  btnExport->setPopupMode(QToolButton::InstantPopup);
  btnExport->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  chDAll = new QCheckBox("All", panel);
  chDFiltered = new QCheckBox("Filtered", panel);
  auto* intervalLabel = new QLabel("Path interval ", panel);
  btnInterval = new QSpinBox(panel);
  btnInterval->setRange(0, kMaxInterval);
  btnInterval->setWrapping(false);
  chDX = new QCheckBox("dX", panel);
  chDReasons = new QCheckBox("Reasons", panel);
  chDReasons->setToolTip("Refused points coloured by the filter check they fail, with a legend");

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(4);
  for (QWidget* control :
       std::initializer_list<QWidget*>{btnRefresh, cbType, btnZoomIn, btnZoomOut, btnExport, chDAll,
                                       chDFiltered, intervalLabel, btnInterval, chDX, chDReasons})
    row->addWidget(control);
  row->addStretch(1);

  connect(btnRefresh, &QToolButton::clicked, this, &TPathForm::Recalculate);
  connect(cbType, &QComboBox::activated, this, &TPathForm::TypeChosen);
  connect(btnZoomIn, &QToolButton::clicked, this, &TPathForm::ZoomIn);
  connect(btnZoomOut, &QToolButton::clicked, this, &TPathForm::ZoomOut);
  connect(mnuExportOzi, &QAction::triggered, this, [this] { ExportClick(ExportKind::OziTrack); });
  connect(mnuExportGpx, &QAction::triggered, this, [this] { ExportClick(ExportKind::GpxTrack); });
  connect(mnuSavePicture, &QAction::triggered, this, [this] { ExportClick(ExportKind::Picture); });
  for (QCheckBox* box : {chDAll, chDFiltered, chDX, chDReasons})
    connect(box, &QCheckBox::clicked, this, [this] { m_paint->update(); });
  return panel;
}

QStatusBar* TPathForm::BuildStatusBar()
{
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  // The coordinates' panels hold a Mercator position in centimetres in the desktop's font.
  const int coordinates = status->fontMetrics().horizontalAdvance("-20037508.34") + 8;
  // The position keeps its width; the panels after it share what is left in proportion to
  // their widths and cut their texts in a narrow window rather than run over each other.
  constexpr int kFirstSharedPanel = 4;
  for (int panel = 0; panel < kStatusPanels; ++panel) {
    auto* label = new QLabel(status);
    const int width =
        panel == 1 || panel == 3 ? std::max(kStatusWidths[panel], coordinates) : kStatusWidths[panel];
    if (panel < kFirstSharedPanel) {
      label->setFixedWidth(width);
      status->addWidget(label);
    } else {
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      status->addWidget(label, width);
    }
    m_status[panel] = label;
  }
  // Panels 0 and 2 name the coordinates beside them and have no bevel.
  for (int panel : {0, 2})
    m_status[panel]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int panel : {1, 3, 4, 5, 6, 7})
    m_status[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_status[0]->setText("N");
  m_status[2]->setText("E");
  return status;
}

void TPathForm::ReadSettings()
{
  chDAll->setChecked(m_settings.ReadBool("Path/DAll", true));
  chDFiltered->setChecked(m_settings.ReadBool("Path/DFiltered", true));
  btnInterval->setValue(m_settings.ReadInt("Path/Interval", 10));
  m_chosenType = m_settings.ReadInt("Path/Type", 1) == 0 ? PathType::GGA : PathType::RMC;
  cbType->setCurrentIndex(static_cast<int>(m_chosenType));
  chDX->setChecked(m_settings.ReadBool("Path/DX", false));
  chDReasons->setChecked(m_settings.ReadBool("Path/DReasons", false));
}

void TPathForm::WriteSettings() const
{
  m_settings.WriteBool("Path/DAll", chDAll->isChecked());
  m_settings.WriteBool("Path/DFiltered", chDFiltered->isChecked());
  m_settings.WriteInt("Path/Interval", btnInterval->value());
  m_settings.WriteInt("Path/Type", static_cast<int>(m_chosenType));
  m_settings.WriteBool("Path/DX", chDX->isChecked());
  m_settings.WriteBool("Path/DReasons", chDReasons->isChecked());
}

void TPathForm::closeEvent(QCloseEvent* event)
{
  WriteSettings();
  event->accept();
}

PathType TPathForm::Type() const
{
  return cbType->currentIndex() == 0 ? PathType::GGA : PathType::RMC;
}

void TPathForm::TrackChanged()
{
  m_fallbackNoted = false;
  Recalculate();
}

void TPathForm::TypeChosen(int index)
{
  m_chosenType = index == 0 ? PathType::GGA : PathType::RMC;
  m_fallbackNoted = false;
  Recalculate();
}

// The type box shows the type drawn, which is the other one when the log has no position of
// the chosen type; the choice itself is kept for the next log.
void TPathForm::ShowAvailableType()
{
  const PathType shown = AvailablePathType(m_track, m_chosenType);
  cbType->setCurrentIndex(static_cast<int>(shown));
  if (shown == m_chosenType || m_fallbackNoted)
    return;
  LogMessage("%s", PathTypeFallbackText(m_chosenType).c_str());
  m_fallbackNoted = true;
}

// The hover records and the readouts belong to the lists being replaced; the current record
// is the track's (none after a load or Clear).
void TPathForm::Recalculate()
{
  ShowAvailableType();
  if (!m_path.Recalculate(m_track, m_filter, btnInterval->value(), Type()))
    ShowError("%s", ErrorText(kErrCurrent));
  m_path.GoodPoints.HoverIndex = -1;
  m_path.AllPoints.HoverIndex = -1;
  m_currentIndex = m_track.CurrentRecord();
  SetStatusText(kCountsPanel, QString::fromStdString(m_path.CountsText(m_track)));
  SetZoom(m_zoom);
  ShowRecordStatus(m_currentIndex);
}

QSize TPathForm::BaseSize() const
{
  const QSize viewport = m_scroll->maximumViewportSize();
  return QSize(std::max(viewport.width() - 2 * kPaintOffset, 1),
               std::max(viewport.height() - 2 * kPaintOffset, 1));
}

// Each window maps its own lists, so several path windows at different zooms draw their own
// pixels.
void TPathForm::SetZoom(int percent)
{
  m_zoom = percent;
  m_zoomedBase = BaseSize();
  const int width = static_cast<int>(PaintBoxSide(m_zoomedBase.width(), m_zoom));
  const int height = static_cast<int>(PaintBoxSide(m_zoomedBase.height(), m_zoom));
  m_paint->resize(width, height);
  m_scrollContent->resize(width + 2 * kPaintOffset, height + 2 * kPaintOffset);
  const int margin = std::min({kPlotMargin, width / 4, height / 4});
  m_plotRect = {margin, margin, width - margin, height - margin};
  const PathMapping mapping = Mapping();
  m_goodPixels.Build(m_path.GoodPoints, m_track, Type(), mapping);
  m_allPixels.Build(m_path.AllPoints, m_track, Type(), mapping);
  m_paint->update();
}

void TPathForm::SetCurrent(int index)
{
  m_currentIndex = index;
  ShowRecordStatus(index);
  m_paint->update();
}

bool TPathForm::HasPathPoint(int index) const
{
  const std::vector<int>& all = m_path.AllPoints.Indexes;
  return std::binary_search(all.begin(), all.end(), index);
}

void TPathForm::ZoomIn()
{
  ZoomAt(true, m_scroll->viewport()->mapToGlobal(m_scroll->viewport()->rect().center()));
}

void TPathForm::ZoomOut()
{
  ZoomAt(false, m_scroll->viewport()->mapToGlobal(m_scroll->viewport()->rect().center()));
}

// Past the largest widget side the paint box could not grow: "+" stops there.
void TPathForm::ZoomAt(bool in, QPoint globalPoint)
{
  const QPoint scrollPoint = m_scroll->viewport()->mapFromGlobal(globalPoint);
  if (!in) {
    ZoomKeeping(std::max(m_zoom / 2, 100), scrollPoint);
  } else if (int64_t{m_zoom} * 2 <= MaxZoom(std::max(m_zoomedBase.width(), m_zoomedBase.height()))) {
    ZoomKeeping(m_zoom * 2, scrollPoint);
  }
}

void TPathForm::ZoomKeeping(int percent, QPoint scrollPoint)
{
  const QPoint before = m_paint->mapFrom(m_scroll->viewport(), scrollPoint);
  const PlanePoint plane = Mapping().ToPlane({before.x(), before.y()});
  SetZoom(percent);
  const PixelPoint after = Mapping().ToPixel(plane);
  m_scroll->horizontalScrollBar()->setValue(kPaintOffset + after.X - scrollPoint.x());
  m_scroll->verticalScrollBar()->setValue(kPaintOffset + after.Y - scrollPoint.y());
}

void TPathForm::FollowWindowSize()
{
  if (BaseSize() != m_zoomedBase)
    ZoomKeeping(m_zoom, m_scroll->viewport()->rect().center());
}

QRect TPathForm::VisibleRect() const
{
  return QRect(m_paint->mapFrom(m_scroll->viewport(), QPoint(0, 0)), m_scroll->viewport()->size());
}

QPoint TPathForm::ToScrollBox(QPoint paintPoint) const
{
  return m_paint->mapTo(m_scroll->viewport(), paintPoint);
}

void TPathForm::paintPaint(QPainter& painter)
{
  const QRect visible = VisibleRect();
  const QRect area = visible.intersected(m_paint->rect());
  painter.fillRect(area, kBoxColor);
  painter.fillRect(ToQRect(m_plotRect).intersected(area), Qt::white);
  const auto start = std::chrono::steady_clock::now();
  const PathMarks marks{chDX->isChecked()};
  int segments = 0;
  if (chDAll->isChecked())
    segments += PaintPointList(painter, visible, m_path.AllPoints, m_allPixels, m_track.Count(),
                               kAllColor, marks);
  if (chDFiltered->isChecked())
    segments += PaintPointList(painter, visible, m_path.GoodPoints, m_goodPixels, m_track.Count(),
                               kGoodColor, marks);
  if (chDReasons->isChecked()) {
    PaintReasons(painter, visible, m_allPixels, m_path.AllChecks);
    PaintReasonLegend(painter, area, m_path.AllChecks);
  }
  if (HasPathPoint(m_currentIndex))
    PaintCurrentMark(painter, Mapping().ToPixel(RecordPoint(*m_track.Record(m_currentIndex), Type())));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  SetStatusText(5, QString::asprintf("%d (%1.3lf)", segments, elapsed.count()));
}

void TPathForm::paintMouseDown(QPoint point)
{
  m_dragStart = ToScrollBox(point);
}

void TPathForm::paintMouseMove(QPoint point, bool leftButton)
{
  if (leftButton) {
    const QPoint at = ToScrollBox(point);
    if (at == m_dragStart)
      return;
    QScrollBar* horizontal = m_scroll->horizontalScrollBar();
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    horizontal->setValue(horizontal->value() + m_dragStart.x() - at.x());
    vertical->setValue(vertical->value() + m_dragStart.y() - at.y());
    m_dragStart = at;
    return;
  }
  const PlanePoint plane = Mapping().ToPlane({point.x(), point.y()});
  const int good = HoverIndexAt(m_path.GoodPoints, m_track, Type(), plane);
  const int all = HoverIndexAt(m_path.AllPoints, m_track, Type(), plane);
  if (good != m_path.GoodPoints.HoverIndex || all != m_path.AllPoints.HoverIndex) {
    m_path.GoodPoints.HoverIndex = good;
    m_path.AllPoints.HoverIndex = all;
    m_paint->update();
  }
  ShowPointStatus(plane, good, all);
}

namespace {

QString RecordNumber(int index)
{
  return index >= 0 ? QString::number(index + 1) : QString("-");
}

QString Metres(double value)
{
  return QString::number(value, 'f', 2);
}

} // namespace

void TPathForm::ShowPointStatus(PlanePoint plane, int good, int all)
{
  SetStatusText(1, Metres(plane.Northing));
  SetStatusText(3, Metres(plane.Easting));
  SetStatusText(4, QString("%1/%2").arg(RecordNumber(good), RecordNumber(all)));
  SetStatusText(kReasonPanel,
                QString::fromStdString(FilterReasonText(m_path.VerdictOf(m_track, m_filter, all))));
}

void TPathForm::ShowRecordStatus(int index)
{
  if (!HasPathPoint(index)) {
    ClearPointStatus();
    return;
  }
  const PlanePoint plane = RecordPoint(*m_track.Record(index), Type());
  SetStatusText(1, Metres(plane.Northing));
  SetStatusText(3, Metres(plane.Easting));
  SetStatusText(4, RecordNumber(index));
  SetStatusText(kReasonPanel,
                QString::fromStdString(FilterReasonText(m_path.VerdictOf(m_track, m_filter, index))));
}

void TPathForm::ClearPointStatus()
{
  for (int panel : {1, 3, 4, kReasonPanel})
    SetStatusText(panel, QString());
}

void TPathForm::paintDblClick()
{
  m_track.SelectRecord(m_path.AllPoints.HoverIndex);
}

bool TPathForm::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
    FollowWindowSize();
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (KeyDown(key->key(), key->modifiers()))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A, D, W, S scroll; "+" (also the unshifted key it is on, and the keypad's) and "-" zoom.
bool TPathForm::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  QScrollBar* horizontal = m_scroll->horizontalScrollBar();
  QScrollBar* vertical = m_scroll->verticalScrollBar();
  switch (key) {
  case Qt::Key_A:
    horizontal->setValue(horizontal->value() - kKeyScroll);
    return true;
  case Qt::Key_D:
    horizontal->setValue(horizontal->value() + kKeyScroll);
    return true;
  case Qt::Key_W:
    vertical->setValue(vertical->value() - kKeyScroll);
    return true;
  case Qt::Key_S:
    vertical->setValue(vertical->value() + kKeyScroll);
    return true;
  case Qt::Key_Plus:
  case Qt::Key_Equal:
    ZoomIn();
    return true;
  case Qt::Key_Minus:
    ZoomOut();
    return true;
  default:
    return false;
  }
}

// A track export without a good point would write an empty track: say why there is none.
bool TPathForm::HasPointsFor(ExportKind kind) const
{
  if (kind == ExportKind::Picture || !m_path.GoodPoints.Indexes.empty())
    return true;
  ShowError("No record passes the filter: nothing to export.\n%s",
            FilterSummary(m_track, m_filter).c_str());
  return false;
}

void TPathForm::ExportClick(ExportKind kind)
{
  if (!HasPointsFor(kind))
    return;
  const ExportDialogText text = DialogText(kind);
  QFileDialog dialog(this, text.title, QFile::decodeName(LastPathFolder(m_settings).c_str()),
                     text.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(text.suffix);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ExportToFile(kind, dialog.selectedFiles().front());
}

bool TPathForm::ExportToFile(ExportKind kind, const QString& fileName)
{
  if (!HasPointsFor(kind))
    return false;
  const std::string path = QFile::encodeName(fileName).toStdString();
  RememberLastPath(m_settings, path);
  if (WriteExport(kind, path))
    return true;
  ShowError("Error save data\nFile: %s\nError: %s", path.c_str(), ErrorText(kErrCurrent));
  return false;
}

bool TPathForm::WriteExport(ExportKind kind, const std::string& path) const
{
  switch (kind) {
  case ExportKind::OziTrack:
    return TrackExport(m_track, Type()).Write(m_path.GoodPoints, path.c_str());
  case ExportKind::GpxTrack:
    return GpxExport(m_track, Type()).Write(m_path.GoodPoints, path.c_str());
  case ExportKind::Picture:
    break;
  }
  return SparesSourceLog(m_track, path.c_str()) && WritePicture(path);
}

// What the window shows of the paint box, written as the track files are: a file is replaced
// only once complete, a pipe or a device takes it as a stream.
bool TPathForm::WritePicture(const std::string& path) const
{
  const QPixmap picture = m_paint->grab(VisibleRect().intersected(m_paint->rect()));
  QByteArray png;
  QBuffer buffer(&png);
  if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
    return WriteOutputFile(path.c_str(), std::string_view(png.constData(), static_cast<size_t>(png.size())));
  SetErrorText("The picture cannot be made");
  return false;
}

QString TPathForm::StatusText(int panel) const
{
  return m_status[panel]->text();
}

void TPathForm::SetStatusText(int panel, const QString& text)
{
  m_status[panel]->setText(text);
}
