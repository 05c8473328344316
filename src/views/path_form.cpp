/*
 * The path window: a top panel of controls, a scroll area holding the paint box, and a status bar
 * of panels. It follows the track through four subscriptions. A change, a new filter or a Refresh
 * runs Recalculate, which rebuilds the point lists, the colouring and, through SetZoom, every
 * list's pixels. Appended records extend the lists and draw only their new segments onto the
 * cached list layers (m_layers). paintPaint lays those layers over the map and the reference track
 * and rebuilds them whenever Redraw has dropped them. Zooming resizes the paint box and keeps the
 * point under an anchor in place. Mouse and keys pan, zoom, hover and select records, and the
 * Export menu writes tracks or a picture.
 */
#include "path_form.h"

#include "click_selects.h"
#include "path_paint_box.h"
#include "path/path_painter.h"
#include "picture_file.h"

#include "controls/flow_layout.h"
#include "map/map_choice.h"

#include "config/storage_link.h"
#include "gps/field_catalogue.h"
#include "gps/filter_summary.h"
#include "gps/gps_data_array.h"
#include "gps/gpx_export.h"
#include "gps/path_scale.h"
#include "gps/points_file.h"
#include "gps/track_export.h"
#include "support/error.h"
#include "support/log.h"
#include "support/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// The starting size, which sizeHint also reports.
constexpr int kFormWidth = 602;
constexpr int kFormHeight = 250;
constexpr int kMinWidth = 150;
constexpr int kMinHeight = 250;
constexpr int kPanelSpacing = 4;  // between the controls, and between lines of them
constexpr int kStatusPadding = 8; // a status panel's bevel and air about its longest text
constexpr int kNameWidth = 20;    // the status panels that name the coordinates beside them
constexpr int kPaintOffset = 10; // the paint box's place in the scroll box, and the margin after it
// Pixels scrolled per key press of A, D, W or S.
constexpr int kKeyScroll = 50;
constexpr int kClickReach = 6; // pixels from a drawn point within which a click takes it
// The interval spin box's upper bound; its lower bound is 0.
constexpr int kMaxInterval = 1000000;
constexpr int kFollowMargin = 20; // Follow scrolls before the newest point comes this near an edge
constexpr int kAppendedMargin = kEndRingRadius + 3; // the widest mark about a point, with its pen
// What each status panel shows, for its tooltip.
constexpr const char* kStatusTips[TPathForm::kStatusPanels] = {
    "Northing",
    "Northing: Mercator metres",
    "Easting",
    "Easting: Mercator metres",
    "", // set with the numbers it shows
    "Segments drawn (seconds taken)",
    "Latitude and longitude, degrees (WGS 84)",
    "Why the filter refuses the record",
    "Records in the log; filtered points shown; points with a position"};
// The longest text each panel of a fixed width shows; the rest are sized apart.
struct PanelText {
  int panel;
  const char* longest;
};
// Each listed panel is made as wide as its text plus kStatusPadding in BuildStatusBar. Panels 1
// and 3 share the widest Mercator value, and panels not listed take their own text's width.
constexpr PanelText kLongestTexts[] = {{1, "-20037508.34"},
                                       {3, "-20037508.34"},
                                       {4, "9999999/9999999"},
                                       {5, "9999999 (99.999)"},
                                       {TPathForm::kGeoPanel, "89.999999 S 179.999999 W"},
                                       {TPathForm::kReasonPanel, "GGA/RMC 99999 m apart > 9999 m"}};
// The reference track's lines and dots.
const QColor kReferenceColor(0, 170, 200);

// The pixel rectangle, right and bottom exclusive, as Qt's inclusive rectangle.
QRect ToQRect(const BoundsRect& rect)
{
  // Left 10 and Right 20 become x 10 to 19, which is 10 pixels wide.
  return QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
}

// The list's record nearest to the plane point; none (-1) for an empty list, so that a double
// click where nothing is drawn selects nothing.
int HoverIndexAt(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                 PlanePoint plane)
{
  return points.Indexes.empty() ? -1 : NearestRecord(points, track, type, plane);
}

// Widgets that go to a new line together, as a caption and what it names.
QWidget* Together(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
  // Zero margins and spacing keep a caption against its control, and re-parenting both into one
  // group makes the flow layout wrap them as a single item.
  auto* group = new QWidget(parent);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QWidget* widget : widgets) {
    widget->setParent(group);
    row->addWidget(widget);
  }
  return group;
}

QToolButton* FlatButton(const QString& caption, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setAutoRaise(true);
  return button;
}

// Picture, and any kind the switch does not return for, gets the shared picture dialog text.
SaveDialogText DialogText(TPathForm::ExportKind kind)
{
  switch (kind) {
  case TPathForm::ExportKind::OziTrack:
    return {"Select file to export...", "OZI explorer track files (PLT) (*.plt)", "plt"};
  case TPathForm::ExportKind::GpxTrack:
    return {"Select file to export...", "GPX track files (*.gpx)", "gpx"};
  case TPathForm::ExportKind::Picture:
    break;
  }
  return kPictureDialogText;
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
  // The content widget is sized in SetZoom to the paint box plus kPaintOffset on every side, which
  // leaves the paint box a margin inside the scroll area.
  m_scrollContent = new QWidget;
  m_paint = new TPathPaintBox(*this, m_scrollContent);
  m_paint->move(kPaintOffset, kPaintOffset);
  m_scroll->setWidget(m_scrollContent);
  // The user's own moves of the scroll bars pan; the window's setValue calls do not.
  for (QScrollBar* bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
    connect(bar, &QScrollBar::actionTriggered, this, &TPathForm::Panned);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildTopPanel());
  column->addWidget(m_scroll, 1);
  column->addWidget(BuildStatusBar());
  // The window sees every key before its controls do.
  installEventFilter(this);
  // Menus get no filter, so letters typed while a menu is open are not taken as scroll keys.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (qobject_cast<QMenu*>(child) == nullptr)
      child->installEventFilter(this);
  }

  // The paint box needs a size before the map and the lists exist. ReadSettings sets the interval,
  // type and colouring that Recalculate then uses, and it reopens the map, which runs SetZoom
  // again.
  SetZoom(100);
  m_track.SubscribeChanged(BindMethod<&TPathForm::TrackChanged>(this));
  m_track.SubscribeSelect(BindMethod<&TPathForm::SetCurrent>(this));
  m_track.SubscribeFilter(BindMethod<&TPathForm::Recalculate>(this));
  m_track.SubscribeAppended(BindMethod<&TPathForm::RecordsAppended>(this));
  ReadSettings();
  Recalculate();
}

// Removes the four subscriptions made in the constructor, with the same bound methods.
TPathForm::~TPathForm()
{
  m_track.UnsubscribeChanged(BindMethod<&TPathForm::TrackChanged>(this));
  m_track.UnsubscribeSelect(BindMethod<&TPathForm::SetCurrent>(this));
  m_track.UnsubscribeFilter(BindMethod<&TPathForm::Recalculate>(this));
  m_track.UnsubscribeAppended(BindMethod<&TPathForm::RecordsAppended>(this));
}

QSize TPathForm::sizeHint() const
{
  return QSize(kFormWidth, kFormHeight);
}

QWidget* TPathForm::BuildTopPanel()
{
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  btnRefresh = FlatButton("Refresh", panel);
  cbType = new QComboBox(panel);
  // The item order matters: Type and TypeChosen read index 0 as GGA and any other index as RMC.
  cbType->addItems({"GGA", "RMC"});
  btnZoomIn = FlatButton("+", panel);
  btnZoomOut = FlatButton("-", panel);
  btnFit = FlatButton("Fit", panel);
  btnZoomIn->setToolTip("Zoom in (+ or the wheel)");
  btnZoomOut->setToolTip("Zoom out (- or the wheel)");
  btnFit->setToolTip("Show the whole track (0 or Home)");
  btnExport = FlatButton("Export", panel);
  auto* exportMenu = new QMenu(btnExport);
  mnuExportOzi = exportMenu->addAction("OZI Explorer track file...");
  mnuExportGpx = exportMenu->addAction("GPX track file...");
  exportMenu->addSeparator();
  mnuSavePicture = exportMenu->addAction("Save picture...");
  exportMenu->addSeparator();
  mnuClearMapCache = exportMenu->addAction("Clear map cache");
  btnExport->setMenu(exportMenu);
  btnExport->setPopupMode(QToolButton::InstantPopup);
  // The style sheet hides the menu arrow, so Export looks like the other flat buttons.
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
  chFollow = new QCheckBox("Follow", panel);
  chFollow->setToolTip("Keep the newest point in view as records arrive; panning turns it off");
  auto* colourLabel = new QLabel("Colour ", panel);
  cbColour = new QComboBox(panel);
  cbColour->setToolTip("What colours the path: the filter's lists, the fix quality or a field");
  cbColour->addItem("Filter", "filter");
  cbColour->addItem("Fix quality", "quality");
  // Only numeric fields are offered. The item data is the field name, which ChosenColour reads
  // back through ParsePathColour.
  for (int field = 0; field < FieldCount(); ++field) {
    if (IsNumericField(field))
      cbColour->addItem(FieldName(field), FieldName(field));
  }

  // A narrow window puts the controls on more lines rather than cutting their captions.
  auto* flow = new HFlowLayout(panel, kPanelSpacing);
  flow->setContentsMargins(2, 1, 2, 1);
  QWidget* interval = Together(panel, {intervalLabel, btnInterval});
  QWidget* colour = Together(panel, {colourLabel, cbColour});
  for (QWidget* control : std::initializer_list<QWidget*>{
           btnRefresh, cbType, btnZoomIn, btnZoomOut, btnFit, btnExport, chDAll, chDFiltered,
           interval, chDX, chDReasons, colour, chFollow})
    flow->addWidget(control);
  // BuildMapChoice connects mnuClearMapCache, so it runs only after the export menu above has been
  // built.
  flow->addWidget(BuildMapChoice(panel));

  connect(btnRefresh, &QToolButton::clicked, this, &TPathForm::Recalculate);
  connect(cbType, &QComboBox::activated, this, &TPathForm::TypeChosen);
  connect(btnZoomIn, &QToolButton::clicked, this, &TPathForm::ZoomIn);
  connect(btnZoomOut, &QToolButton::clicked, this, &TPathForm::ZoomOut);
  connect(btnFit, &QToolButton::clicked, this, &TPathForm::FitView);
  connect(mnuExportOzi, &QAction::triggered, this, [this] { ExportClick(ExportKind::OziTrack); });
  connect(mnuExportGpx, &QAction::triggered, this, [this] { ExportClick(ExportKind::GpxTrack); });
  connect(mnuSavePicture, &QAction::triggered, this, [this] { ExportClick(ExportKind::Picture); });
  for (QCheckBox* box : {chDAll, chDFiltered, chDX, chDReasons})
    connect(box, &QCheckBox::clicked, this, &TPathForm::Redraw);
  // The All box also changes which list the colouring counts over, so the shading is rebuilt as
  // well as redrawn.
  connect(chDAll, &QCheckBox::clicked, this, &TPathForm::ColourLists);
  connect(cbColour, &QComboBox::activated, this, &TPathForm::ColourLists);
  connect(chFollow, &QCheckBox::clicked, this, &TPathForm::SetFollowing);
  return panel;
}

QWidget* TPathForm::BuildMapChoice(QWidget* panel)
{
  cbMap = new QComboBox(panel);
  cbMap->addItems(PathMapNames(m_settings));
  cbMap->setToolTip("The map under the path; None draws the path on white in its own Mercator");
  connect(cbMap, &QComboBox::textActivated, this, &TPathForm::MapChosen);
  connect(mnuClearMapCache, &QAction::triggered, this, [this] {
    // An open map clears its own cache; with no map the shared tile cache is cleared instead.
    if (m_map)
      m_map->ClearCache();
    else
      ClearTileCache();
    m_paint->update();
  });
  return Together(panel, {new QLabel("Map: ", panel), cbMap});
}

void TPathForm::MapChosen(const QString& name)
{
  // A name that does not open leaves m_map empty, and the box falls back to kNoMap. SetZoom
  // rebuilds the pixels because Mapping's projection depends on whether a map is open.
  m_map = OpenPathMap(m_settings, name);
  cbMap->setCurrentText(m_map ? name : kNoMap);
  if (m_map)
    connect(m_map.get(), &MapLayer::TilesArrived, m_paint, qOverload<>(&QWidget::update));
  SetZoom(m_zoom);
}

PathMapping TPathForm::Mapping() const
{
  // With a map the lists are mapped in web Mercator to line up with its tiles; with none, in the
  // plain Mercator.
  return PathMapping(m_path.ViewBounds, m_plotRect,
                     m_map ? PathProjection::WebMercator : PathProjection::Mercator);
}

void TPathForm::PaintMap(QPainter& painter, const QRect& visible)
{
  // Clipping to the plot's visible part keeps the tiles off the grey margin around the plot.
  const QRect plot = ToQRect(m_plotRect).intersected(visible);
  painter.save();
  painter.setClipRect(plot);
  m_map->Paint(painter, PlotMapView(Mapping(), plot, m_paint->devicePixelRatioF()));
  painter.restore();
}

// Each panel is as wide as the longest text it shows, so that what the mouse points at never
// moves the panels, nor the plot above them; the counts take their own text's width. A narrow
// window puts the panels on more lines.
QWidget* TPathForm::BuildStatusBar()
{
  auto* status = new QWidget(this);
  for (int panel = 0; panel < kStatusPanels; ++panel) {
    m_status[panel] = new QLabel(status);
    m_status[panel]->setToolTip(kStatusTips[panel]);
    m_status[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  const QFontMetrics metrics = status->fontMetrics();
  for (const PanelText& text : kLongestTexts)
    m_status[text.panel]->setFixedWidth(metrics.horizontalAdvance(text.longest) + kStatusPadding);
  // Panels 0 and 2 name the coordinates beside them and have no bevel.
  for (int panel : {0, 2}) {
    m_status[panel]->setFrameStyle(QFrame::NoFrame);
    m_status[panel]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status[panel]->setFixedWidth(kNameWidth);
  }
  m_status[0]->setText("N");
  m_status[2]->setText("E");
  // Panel 4's tooltip changes with what it shows; this sets its text for when nothing is shown,
  // replacing the empty entry in kStatusTips.
  ShowRecordTip(QString());

  auto* flow = new HFlowLayout(status, kPanelSpacing);
  flow->setContentsMargins(2, 1, 2, 1);
  flow->addWidget(Together(status, {m_status[0], m_status[1]}));
  flow->addWidget(Together(status, {m_status[2], m_status[3]}));
  // The geographic position comes first, then the record numbers, the segments drawn, the reason
  // and the counts.
  for (int panel : {kGeoPanel, 4, 5, kReasonPanel, kCountsPanel})
    flow->addWidget(m_status[panel]);
  return status;
}

void TPathForm::ReadSettings()
{
  chDAll->setChecked(m_settings.ReadBool("Path/DAll", true));
  chDFiltered->setChecked(m_settings.ReadBool("Path/DFiltered", true));
  btnInterval->setValue(m_settings.ReadInt("Path/Interval", 10));
  // Stored 0 means GGA; any other stored value means RMC.
  m_chosenType = m_settings.ReadInt("Path/Type", 1) == 0 ? PathType::GGA : PathType::RMC;
  cbType->setCurrentIndex(static_cast<int>(m_chosenType));
  chDX->setChecked(m_settings.ReadBool("Path/DX", false));
  chDReasons->setChecked(m_settings.ReadBool("Path/DReasons", false));
  chFollow->setChecked(m_settings.ReadBool("Path/Follow", true));
  // A colouring the settings name wrongly is the filter's, the first item.
  const PathColour colour =
      ParsePathColour(m_settings.ReadString("Path/Colour", "filter")).value_or(PathColour{});
  cbColour->setCurrentIndex(
      std::max(cbColour->findData(QString::fromStdString(PathColourText(colour))), 0));
  // MapChosen resizes through SetZoom, so the map read here also decides the projection of the
  // first mapping.
  MapChosen(QString::fromStdString(
      m_settings.ReadString("Path/Map", DefaultPathMap().toUtf8().constData())));
}

void TPathForm::WriteSettings() const
{
  m_settings.WriteBool("Path/DAll", chDAll->isChecked());
  m_settings.WriteBool("Path/DFiltered", chDFiltered->isChecked());
  m_settings.WriteInt("Path/Interval", btnInterval->value());
  // The chosen type is saved, not the one the box shows after a fallback, so the next log tries
  // the chosen type again.
  m_settings.WriteInt("Path/Type", static_cast<int>(m_chosenType));
  m_settings.WriteBool("Path/DX", chDX->isChecked());
  m_settings.WriteBool("Path/DReasons", chDReasons->isChecked());
  m_settings.WriteBool("Path/Follow", chFollow->isChecked());
  m_settings.WriteString("Path/Colour", PathColourText(ChosenColour()).c_str());
  m_settings.WriteString("Path/Map", cbMap->currentText().toUtf8().constData());
}

void TPathForm::closeEvent(QCloseEvent* event)
{
  WriteSettings();
  event->accept();
}

PathType TPathForm::Type() const
{
  // Reads the box, which ShowAvailableType sets to the type actually drawn; this can differ from
  // m_chosenType.
  return cbType->currentIndex() == 0 ? PathType::GGA : PathType::RMC;
}

void TPathForm::TakeReferencePoints()
{
  // The reference points are rebuilt from nothing each time. They are every reference record with
  // a position of the type available in that track, in ascending index order.
  m_referencePoints = {};
  const GPSDataArray* reference = m_track.ReferenceTrack();
  if (reference == nullptr)
    return;
  const PathType type = AvailablePathType(*reference, Type());
  for (int index = 0; index < reference->Count(); ++index)
    if (HasPathPosition(*reference->Record(index), type))
      m_referencePoints.Indexes.push_back(index);
}

void TPathForm::TrackChanged()
{
  // A new log may lack the chosen type too, so the fallback is logged again for it.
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
  // Logged once until the track or the choice changes, not on every append or refresh.
  LogMessage("%s", PathTypeFallbackText(m_chosenType).c_str());
  m_fallbackNoted = true;
}

PathColour TPathForm::ChosenColour() const
{
  // Data that does not parse gives the default PathColour, the same fallback ReadSettings uses.
  return ParsePathColour(cbColour->currentData().toString().toStdString()).value_or(PathColour{});
}

void TPathForm::ColourLists()
{
  // The shading is built over the all list when All is ticked, otherwise over the good list,
  // matching path_picture.
  m_colouring.Build(m_track, m_path, ChosenColour(),
                    chDAll->isChecked() ? m_path.AllPoints : m_path.GoodPoints);
  Redraw();
}

void TPathForm::Redraw()
{
  // Dropping the layers makes the next paint redraw both lists in full through DrawLayers.
  m_layers.reset();
  m_paint->update();
}

// The hover records and the readouts belong to the lists being replaced; the current record
// is the track's (none after a load or Clear).
void TPathForm::Recalculate()
{
  // This runs first, so Type(), which m_path.Recalculate and the pixels use, is already the type
  // that can be drawn.
  ShowAvailableType();
  if (!m_path.Recalculate(m_track, m_filter, btnInterval->value(), Type()))
    ShowError("%s", ErrorText(kErrCurrent));
  m_path.GoodPoints.HoverIndex = -1;
  m_path.AllPoints.HoverIndex = -1;
  TakeReferencePoints();
  m_currentIndex = m_track.CurrentRecord();
  SetStatusText(kCountsPanel, QString::fromStdString(m_path.CountsText(m_track)));
  ColourLists();
  // SetZoom maps the new lists at the current zoom; without it the pixels would belong to the old
  // lists.
  SetZoom(m_zoom);
  ShowRecordStatus(m_currentIndex);
}

void TPathForm::RecordsAppended(int first)
{
  // When the drawn type would change, every list and pixel is rebuilt; otherwise only the new
  // records are added.
  if (TypeChangesWith(first))
    Recalculate();
  else
    AppendPoints(first);
  if (IsFollowing())
    ShowNewest();
}

void TPathForm::AppendPoints(int first)
{
  // The old bounds and pixel counts are kept so a change of bounds can be seen and only the new
  // segments drawn.
  const PlaneBounds bounds = m_path.ViewBounds;
  const size_t all = m_allPixels.Points().size();
  const size_t good = m_goodPixels.Points().size();
  const bool appended = m_path.Append(m_track, m_filter, btnInterval->value(), Type(), first);
  SetStatusText(kCountsPanel, QString::fromStdString(m_path.CountsText(m_track)));
  // Changed view bounds change the mapping, so the old pixels and layers no longer fit.
  if (!appended || m_path.ViewBounds != bounds) {
    if (!appended)
      ShowError("%s", ErrorText(kErrCurrent));
    ColourLists();
    // The plot is fitted to the bounds: every point moves.
    ZoomKeeping(m_zoom, m_scroll->viewport()->rect().center());
    return;
  }
  const PathMapping mapping = Mapping();
  // The bounds are unchanged here, so the mapping equals the one the earlier pixels were built
  // with and the new pixels line up with them.
  m_goodPixels.Append(m_path.GoodPoints, m_track, Type(), mapping);
  m_allPixels.Append(m_path.AllPoints, m_track, Type(), mapping);
  if (ChosenColour().By != PathColour::Kind::Filter || chDReasons->isChecked()) {
    ColourLists(); // shades, legends and their counts cover the whole lists
    return;
  }
  DrawOnLayers(first, all, good);
  // Only the new segments' area is repainted; the rest of the view comes from the layers as they
  // are.
  m_paint->update(AppendedArea(all, good));
}

void TPathForm::DrawOnLayers(int first, size_t allFrom, size_t goodFrom)
{
  const QRect visible = VisibleRect();
  // The layers are extended only when they were last drawn for this view area with exactly `first`
  // records, the track's count before this append; otherwise they are dropped, and the next paint
  // redraws them whole.
  if (!LayersFit(visible.intersected(m_paint->rect()), first)) {
    m_layers.reset();
    return;
  }
  // Recorded so the next append's LayersFit compares against this count.
  m_layers->TrackCount = m_track.Count();
  // Drawing starts at the list's size before the append. Per ListPart, the segment into that
  // element is drawn again but not counted, so the totals stay equal to a full drawing.
  m_layers->AllSegments += DrawListLayer(m_layers->All, visible, m_path.AllPoints, m_allPixels,
                                         kAllListColor, m_colouring.AllShading(), allFrom);
  m_layers->GoodSegments += DrawListLayer(m_layers->Good, visible, m_path.GoodPoints, m_goodPixels,
                                          kGoodListColor, m_colouring.GoodShading(), goodFrom);
}

bool TPathForm::LayersFit(const QRect& area, int trackCount) const
{
  // A change of device pixel ratio, as on a move to another screen, also forces a redraw.
  return m_layers && m_layers->Area == area && m_layers->TrackCount == trackCount &&
         m_layers->All.devicePixelRatio() == m_paint->devicePixelRatioF();
}

void TPathForm::DrawLayers(const QRect& visible, const QRect& area)
{
  // The time taken is shown in status panel 5 next to the segment count.
  const auto start = std::chrono::steady_clock::now();
  const qreal ratio = m_paint->devicePixelRatioF();
  // The image is allocated in device pixels and painted in logical ones: a 400 by 300 area at
  // ratio 2 gives an 800 by 600 image.
  QImage blank(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  blank.setDevicePixelRatio(ratio);
  blank.fill(Qt::transparent);
  // Both layers start from the same transparent image; QImage shares the data until one of them is
  // painted on.
  m_layers = ListLayers{area, m_track.Count(), blank, blank};
  m_layers->AllSegments = DrawListLayer(m_layers->All, visible, m_path.AllPoints, m_allPixels,
                                        kAllListColor, m_colouring.AllShading(), 0);
  m_layers->GoodSegments = DrawListLayer(m_layers->Good, visible, m_path.GoodPoints, m_goodPixels,
                                         kGoodListColor, m_colouring.GoodShading(), 0);
  m_layers->Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int TPathForm::DrawListLayer(QImage& layer, const QRect& visible, const GPSPointsArray& list,
                             const PathPixels& pixels, const QColor& color, ListShading shading,
                             size_t from)
{
  QPainter painter(&layer);
  // Shifts paint-box coordinates so the area's top left lands at the layer's origin; m_layers must
  // already be set.
  painter.translate(-m_layers->Area.topLeft());
  return PaintPointList(painter, visible, list, pixels, m_track.Count(), color,
                        PathMarks{chDX->isChecked()}, shading, {from, {}});
}

// Only the new segments, from each list's last point before them, their marks and the end ring
// moving from that point to the newest change: a repaint of the whole view would draw every
// point of an hour's track at every epoch.
QRect TPathForm::AppendedArea(size_t allBefore, size_t goodBefore) const
{
  QRect area;
  const auto take = [&area](const PathPixels& pixels, size_t before) {
    const std::vector<PixelPoint>& points = pixels.Points();
    // Starting one element before the new ones covers the segment that joins the old last point to
    // the first new one; with nothing before, it starts at 0.
    for (size_t k = before > 0 ? before - 1 : 0; k < points.size(); ++k)
      area |= QRect(points[k].X, points[k].Y, 1, 1);
  };
  take(m_allPixels, allBefore);
  take(m_goodPixels, goodBefore);
  // The margin takes in the end ring, the widest mark drawn about a point.
  return area.adjusted(-kAppendedMargin, -kAppendedMargin, kAppendedMargin, kAppendedMargin);
}

bool TPathForm::TypeChangesWith(int first) const
{
  // While the chosen type is drawn and the list has points, no record can change the type.
  const bool fallback = Type() != m_chosenType;
  if (!fallback && !m_path.AllPoints.Indexes.empty())
    return false;
  // During a fallback, a new record with the chosen type ends it. With an empty list, a new record
  // of either type starts one type or the other.
  for (int i = first; i < m_track.Count(); ++i) {
    const DataGPS& record = *m_track.Record(i);
    if (HasPathPosition(record, m_chosenType) ||
        (!fallback &&
         HasPathPosition(record, Type() == PathType::GGA ? PathType::RMC : PathType::GGA)))
      return true;
  }
  return false;
}

bool TPathForm::IsFollowing() const
{
  return chFollow->isChecked();
}

void TPathForm::SetFollowing(bool follow)
{
  // Ticking Follow moves the view to the newest point at once.
  chFollow->setChecked(follow);
  if (follow)
    ShowNewest();
}

void TPathForm::Panned()
{
  // Every user pan ends following, so the next append does not pull the view back.
  chFollow->setChecked(false);
}

// Once the point comes near an edge, the view scrolls as little as brings it a quarter of the
// view inside: the path runs on with room ahead of it, and a receiver standing still, whose
// points wander about one place, seldom moves the view.
void TPathForm::ShowNewest()
{
  // Follows the last element of the all list, the newest record with a position.
  const std::vector<PixelPoint>& pixels = m_allPixels.Points();
  if (pixels.empty())
    return;
  const QPoint newest(pixels.back().X, pixels.back().Y);
  const QRect inner = VisibleRect().marginsRemoved(
      QMargins(kFollowMargin, kFollowMargin, kFollowMargin, kFollowMargin));
  if (inner.contains(newest))
    return;
  const QSize view = m_scroll->viewport()->size();
  // The content point is offset by kPaintOffset because the paint box sits that far inside the
  // scroll content.
  m_scroll->ensureVisible(kPaintOffset + newest.x(), kPaintOffset + newest.y(), view.width() / 4,
                          view.height() / 4);
}

QSize TPathForm::BaseSize() const
{
  // The viewport size with no scroll bars, less the margin on both sides and at least 1: a 602
  // wide viewport gives 582.
  const QSize viewport = m_scroll->maximumViewportSize();
  return QSize(std::max(viewport.width() - 2 * kPaintOffset, 1),
               std::max(viewport.height() - 2 * kPaintOffset, 1));
}

// Each window maps its own lists, so several path windows at different zooms draw their own
// pixels.
void TPathForm::SetZoom(int percent)
{
  // The base is taken again each time, so a resized window gives a new plot size at the same
  // percent.
  m_zoom = percent;
  m_zoomedBase = BaseSize();
  const int width = static_cast<int>(PaintBoxSide(m_zoomedBase.width(), m_zoom));
  const int height = static_cast<int>(PaintBoxSide(m_zoomedBase.height(), m_zoom));
  m_paint->resize(width, height);
  m_scrollContent->resize(width + 2 * kPaintOffset, height + 2 * kPaintOffset);
  // The plot rectangle depends on the new size, so it must be set before Mapping is used for the
  // pixels below.
  m_plotRect = PlotRectIn(width, height);
  const PathMapping mapping = Mapping();
  m_goodPixels.Build(m_path.GoodPoints, m_track, Type(), mapping);
  m_allPixels.Build(m_path.AllPoints, m_track, Type(), mapping);
  if (const GPSDataArray* reference = m_track.ReferenceTrack())
    m_referencePixels.Build(m_referencePoints, *reference, AvailablePathType(*reference, Type()), mapping);
  Redraw();
}

void TPathForm::SetCurrent(int index)
{
  // Only the readouts and the mark change; the layers do not hold the current record and are kept.
  m_currentIndex = index;
  ShowRecordStatus(index);
  m_paint->update();
}

bool TPathForm::HasPathPoint(int index) const
{
  const std::vector<int>& all = m_path.AllPoints.Indexes;
  // A binary search, so it relies on AllPoints.Indexes being in ascending order.
  return std::binary_search(all.begin(), all.end(), index);
}

QPoint TPathForm::ZoomAnchor() const
{
  // The current record is the anchor while it is drawn and in view; otherwise the viewport's
  // centre is. Both are given in global coordinates, which ZoomAt maps back.
  if (HasPathPoint(m_currentIndex)) {
    const PixelPoint at = Mapping().ToPixel(RecordPoint(*m_track.Record(m_currentIndex), Type()));
    if (VisibleRect().contains(at.X, at.Y))
      return m_paint->mapToGlobal(QPoint(at.X, at.Y));
  }
  return m_scroll->viewport()->mapToGlobal(m_scroll->viewport()->rect().center());
}

void TPathForm::ZoomIn()
{
  ZoomAt(true, ZoomAnchor());
}

void TPathForm::ZoomOut()
{
  ZoomAt(false, ZoomAnchor());
}

void TPathForm::FitView()
{
  SetZoom(100);
  m_scroll->horizontalScrollBar()->setValue(0);
  m_scroll->verticalScrollBar()->setValue(0);
}

// Past the largest widget side the paint box could not grow: "+" stops there.
void TPathForm::ZoomAt(bool in, QPoint globalPoint)
{
  const QPoint scrollPoint = m_scroll->viewport()->mapFromGlobal(globalPoint);
  if (!in) {
    // Each step out halves the zoom, never below 100: 300 becomes 150, and 150 becomes 100.
    ZoomKeeping(std::max(m_zoom / 2, 100), scrollPoint);
  } else if (int64_t{m_zoom} * 2 <= MaxZoom(std::max(m_zoomedBase.width(), m_zoomedBase.height()))) {
    ZoomKeeping(m_zoom * 2, scrollPoint);
  }
}

void TPathForm::ZoomKeeping(int percent, QPoint scrollPoint)
{
  // Takes the plane point under scrollPoint before the zoom and maps it again after, then scrolls
  // so it stays under the same viewport pixel. A point at paint x 500 that becomes x 1000 under
  // viewport x 200 sets the scroll value to 10 + 1000 - 200 = 810.
  const QPoint before = m_paint->mapFrom(m_scroll->viewport(), scrollPoint);
  const PlanePoint plane = Mapping().ToPlane({before.x(), before.y()});
  SetZoom(percent);
  const PixelPoint after = Mapping().ToPixel(plane);
  m_scroll->horizontalScrollBar()->setValue(kPaintOffset + after.X - scrollPoint.x());
  m_scroll->verticalScrollBar()->setValue(kPaintOffset + after.Y - scrollPoint.y());
}

void TPathForm::FollowWindowSize()
{
  // Only a real change of base size refits, so events that leave the size alone do not rebuild the
  // pixels.
  if (BaseSize() != m_zoomedBase)
    ZoomKeeping(m_zoom, m_scroll->viewport()->rect().center());
}

QRect TPathForm::VisibleRect() const
{
  // The viewport's rectangle in paint-box coordinates. It can reach past the paint box into the
  // margins, so callers intersect it with the box.
  return QRect(m_paint->mapFrom(m_scroll->viewport(), QPoint(0, 0)), m_scroll->viewport()->size());
}

QPoint TPathForm::ToScrollBox(QPoint paintPoint) const
{
  return m_paint->mapTo(m_scroll->viewport(), paintPoint);
}

void TPathForm::paintPaint(QPainter& painter, const QRect& dirty)
{
  // Painting order sets the stacking: grey, the white plot, the map, the reference track, the list
  // layers, reasons, the end rings, the current mark, then the scale bar, legend and attribution
  // on top.
  const QRect visible = VisibleRect();
  const QRect area = visible.intersected(m_paint->rect());
  painter.fillRect(area, kPaintBoxColor);
  painter.fillRect(ToQRect(m_plotRect).intersected(area), Qt::white);
  if (m_map)
    PaintMap(painter, visible);
  int segments = 0;
  if (const GPSDataArray* reference = m_track.ReferenceTrack()) {
    segments +=
        PaintPointList(painter, visible, m_referencePoints, m_referencePixels, reference->Count(),
                       kReferenceColor, {}, {}, {0, visible.intersected(dirty)});
    PaintDots(painter, visible, m_referencePixels, kReferenceColor);
  }
  if (!LayersFit(area, m_track.Count()))
    DrawLayers(visible, area);
  if (chDAll->isChecked()) {
    painter.drawImage(area.topLeft(), m_layers->All);
    segments += m_layers->AllSegments;
  }
  if (chDFiltered->isChecked()) {
    painter.drawImage(area.topLeft(), m_layers->Good);
    segments += m_layers->GoodSegments;
  }
  if (chDReasons->isChecked()) {
    PaintReasons(painter, visible, m_allPixels, m_path.AllChecks);
    PaintReasonLegend(painter, area, m_path.AllChecks);
  }
  PaintEnds(painter);
  if (HasPathPoint(m_currentIndex))
    PaintCurrentMark(painter, Mapping().ToPixel(RecordPoint(*m_track.Record(m_currentIndex), Type())));
  PaintScaleBar(painter, VisiblePlot(), ViewScaleBar());
  m_colouring.PaintLegend(painter, VisiblePlot());
  if (m_map) {
    m_map->PaintAttribution(painter, VisiblePlot());
    PaintMapStatus(painter, VisiblePlot(), m_map->StatusText());
  }
  // Panel 5 shows the segments drawn in this paint and the seconds the last full layer drawing
  // took.
  SetStatusText(5, QString::asprintf("%d (%1.3lf)", segments, m_layers->Seconds));
}

void TPathForm::PaintEnds(QPainter& painter) const
{
  // Only shown lists take part in choosing the earliest first and latest last point for the rings.
  const ShownList lists[] = {{chDAll->isChecked(), m_path.AllPoints, m_allPixels},
                             {chDFiltered->isChecked(), m_path.GoodPoints, m_goodPixels}};
  PaintTrackEnds(painter, lists, m_track.Count());
}

QRect TPathForm::VisiblePlot() const
{
  return ToQRect(m_plotRect).intersected(VisibleRect());
}

ScaleBar TPathForm::ViewScaleBar() const
{
  const QRect plot = VisiblePlot();
  // No bar is drawn when no point has a position or the plot is out of view.
  if (m_path.AllPoints.Indexes.empty() || plot.isEmpty())
    return {};
  return PlotScaleBar(Mapping(), {plot.center().x(), plot.center().y()}, plot.width());
}

void TPathForm::paintMouseDown(QPoint point, Qt::MouseButton button)
{
  // Kept in viewport coordinates for every button, so a drag pans by how far the mouse moves on
  // screen.
  m_dragStart = ToScrollBox(point);
  if (button == Qt::LeftButton)
    m_leftPress = m_dragStart;
}

// A press and release in one place of the screen is a click; one the view panned under is not.
void TPathForm::paintMouseUp(QPoint point, Qt::MouseButton button)
{
  if (button != Qt::LeftButton || !m_leftPress)
    return;
  const bool click =
      (ToScrollBox(point) - *m_leftPress).manhattanLength() < QApplication::startDragDistance();
  m_leftPress.reset();
  // A single click selects only when the ClickSelects setting allows it.
  if (click && ClickSelects(m_settings))
    ClickAt(point);
}

void TPathForm::ClickAt(QPoint paintPoint)
{
  // The nearest record of all points is taken, but selected only within kClickReach in Manhattan
  // distance: 4 across and 3 down is 7, too far.
  const int index = HoverIndexAt(m_path.AllPoints, m_track, Type(),
                                 Mapping().ToPlane({paintPoint.x(), paintPoint.y()}));
  const DataGPS* record = m_track.Record(index);
  if (record == nullptr)
    return;
  const PixelPoint at = Mapping().ToPixel(RecordPoint(*record, Type()));
  if ((QPoint(at.X, at.Y) - paintPoint).manhattanLength() <= kClickReach)
    m_track.SelectRecord(index);
}

void TPathForm::paintMouseMove(QPoint point, bool leftButton)
{
  if (leftButton) {
    const QPoint at = ToScrollBox(point);
    if (at == m_dragStart)
      return;
    QScrollBar* horizontal = m_scroll->horizontalScrollBar();
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    // The content scrolls against the mouse: a move 10 to the right lowers the scroll value by 10.
    horizontal->setValue(horizontal->value() + m_dragStart.x() - at.x());
    vertical->setValue(vertical->value() + m_dragStart.y() - at.y());
    // Each move is measured from the last one, not from the press.
    m_dragStart = at;
    Panned();
    return;
  }
  const PlanePoint plane = Mapping().ToPlane({point.x(), point.y()});
  const int good = HoverIndexAt(m_path.GoodPoints, m_track, Type(), plane);
  const int all = HoverIndexAt(m_path.AllPoints, m_track, Type(), plane);
  // Redraw only when a hover record changes, since it drops both layers.
  if (good != m_path.GoodPoints.HoverIndex || all != m_path.AllPoints.HoverIndex) {
    m_path.GoodPoints.HoverIndex = good;
    m_path.AllPoints.HoverIndex = all;
    Redraw(); // the hover mark lies on the lists' layers
  }
  ShowPointStatus(plane, good, all);
}

namespace {

QString RecordNumber(int index)
{
  // One-based as in the table; -1, no record, shows "-".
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
  SetStatusText(kGeoPanel, QString::fromStdString(GeoText(PlaneToGeo(plane))));
  SetStatusText(4, QString("%1/%2").arg(RecordNumber(good), RecordNumber(all)));
  ShowRecordTip(QString("Nearest filtered record %1, nearest record %2, of %3")
                    .arg(RecordNumber(good), RecordNumber(all))
                    .arg(m_track.Count()));
  // The reason shown is the filter's verdict on the nearest record of all points.
  SetStatusText(kReasonPanel,
                QString::fromStdString(FilterReasonText(m_path.VerdictOf(m_track, m_filter, all))));
}

void TPathForm::ShowRecordStatus(int index)
{
  // A record with no drawn position clears every readout instead of showing stale ones.
  if (!HasPathPoint(index)) {
    ClearPointStatus();
    return;
  }
  const DataGPS& record = *m_track.Record(index);
  const PlanePoint plane = RecordPoint(record, Type());
  SetStatusText(1, Metres(plane.Northing));
  SetStatusText(3, Metres(plane.Easting));
  SetStatusText(kGeoPanel, QString::fromStdString(GeoText(RecordPosition(record, Type()))));
  SetStatusText(4, RecordNumber(index));
  ShowRecordTip(QString("Current record %1 of %2").arg(RecordNumber(index)).arg(m_track.Count()));
  SetStatusText(kReasonPanel,
                QString::fromStdString(FilterReasonText(m_path.VerdictOf(m_track, m_filter, index))));
}

void TPathForm::ClearPointStatus()
{
  for (int panel : {1, 3, kGeoPanel, 4, kReasonPanel})
    SetStatusText(panel, QString());
  ShowRecordTip(QString());
}

void TPathForm::ShowRecordTip(const QString& text)
{
  // Empty text restores the panel's general tooltip.
  m_status[4]->setToolTip(text.isEmpty() ? "Record numbers as in the table: the nearest filtered "
                                           "and the nearest of all points, or the current record"
                                         : text);
}

// The nearest point, however far; with one click making a point current, only when the
// double click's first click has not.
void TPathForm::paintDblClick()
{
  // Uses the hover record set while the mouse moved, however far. It is skipped only when a single
  // click may select and the record is already current.
  const int index = m_path.AllPoints.HoverIndex;
  if (index != m_track.CurrentRecord() || !ClickSelects(m_settings))
    m_track.SelectRecord(index);
}

bool TPathForm::eventFilter(QObject* watched, QEvent* event)
{
  // A viewport resize refits the paint box to the new size at the same zoom.
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
    FollowWindowSize();
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* receiver = qobject_cast<QWidget*>(watched);
    // The spin box's own editor is a child of it, so the test covers both.
    const bool inInterval = receiver == btnInterval || btnInterval->isAncestorOf(receiver);
    // Keys that KeyDown handles are consumed and never reach the control.
    if (KeyDown(key->key(), key->modifiers(), inInterval))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A, D, W, S scroll; "+" (also the unshifted key it is on, and the keypad's) and "-" zoom; 0
// and Home fit the track, except in the interval's box: the keys of kPathFormKeys
// (path_form_keys.h), which the shortcuts dialog lists.
bool TPathForm::KeyDown(int key, Qt::KeyboardModifiers modifiers, bool inInterval)
{
  // Shift is not tested, so a shifted "+" still zooms, while Ctrl, Alt and Meta combinations go on
  // to shortcuts.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  // In the interval box, 0 and Home keep their editing use.
  if ((key == Qt::Key_0 || key == Qt::Key_Home) && !inInterval) {
    FitView();
    return true;
  }
  QScrollBar* horizontal = m_scroll->horizontalScrollBar();
  QScrollBar* vertical = m_scroll->verticalScrollBar();
  switch (key) {
  case Qt::Key_A:
  case Qt::Key_D:
    horizontal->setValue(horizontal->value() + (key == Qt::Key_A ? -kKeyScroll : kKeyScroll));
    Panned();
    return true;
  case Qt::Key_W:
  case Qt::Key_S:
    vertical->setValue(vertical->value() + (key == Qt::Key_W ? -kKeyScroll : kKeyScroll));
    Panned();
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
  // A picture can be saved even when no record passes the filter.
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
  // An empty name means the dialog was cancelled.
  const QString fileName = AskSaveFile(this, m_settings, DialogText(kind));
  if (!fileName.isEmpty())
    ExportToFile(kind, fileName);
}

bool TPathForm::ExportToFile(ExportKind kind, const QString& fileName)
{
  // Checked again because ExportToFile can be called without ExportClick.
  return HasPointsFor(kind) &&
         SaveToFile(m_settings, fileName,
                    [this, kind](const std::string& path) { return WriteExport(kind, path); });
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
  // The picture is written only when SparesSourceLog accepts the path; the && skips the writing
  // otherwise.
  return SparesSourceLog(m_track, path.c_str()) && WritePictureFile(ShownPicture(), path);
}

// What the window shows of the paint box. A pixmap keeps its size when memory runs out for it;
// its image is then null.
QImage TPathForm::ShownPicture() const
{
  // Only the part of the paint box in view is grabbed.
  return m_paint->grab(VisibleRect().intersected(m_paint->rect())).toImage();
}

QString TPathForm::StatusText(int panel) const
{
  return m_status[panel]->text();
}

QString TPathForm::StatusTip(int panel) const
{
  return m_status[panel]->toolTip();
}

void TPathForm::SetStatusText(int panel, const QString& text)
{
  m_status[panel]->setText(text);
}
