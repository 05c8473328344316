#include "data_graph_form.h"

#include "click_selects.h"
#include "picture_file.h"
#include "time_zone_event.h"

#include "config/storage_link.h"
#include "controls/day_time.h"
#include "controls/value_graph.h"
#include "gps/day_number.h"
#include "gps/field_catalogue.h"
#include "gps/filter.h"
#include "gps/gps_data_array.h"
#include "gps/time_text.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/prompt.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int kWidth = 615;
constexpr int kHeight = 391;
constexpr int kPanelHeight = 31;
constexpr int kTypesWidth = 145;
constexpr int kTypesMaxWidth = 420;
constexpr int kTypesDropDownWidth = 300;
constexpr int kTypesArrowWidth = 36; // the drop-down button and the frame
constexpr int kStatusHeight = 19;
constexpr int kStatusWidths[TDataGraphForm::kStatusPanels] = {30, 50, 100, 100, 170, 100};
constexpr double kTiny = 1e-6;
// The time labels: the table's order of day, month and year, or the month first.
constexpr const char* kTimeLabelFormat = "%H:%M:%S %Z\r%d-%m-%Y";
constexpr const char* kMonthFirstLabelFormat = "%H:%M:%S %Z\r%m.%d.%Y";

// The value states, which pick the colour entries.
constexpr int kStateBad = 0;  // no value, or the record fails the filter
constexpr int kStateZero = 1; // the value is 0: the record lacks the data
constexpr int kStateGood = 2;

// Where a toggle's items go: the options menu itself or one of its submenus, whose captions
// follow in the same order.
constexpr int kOptionsMenu = 0;
constexpr int kHorzGridMenu = 1;
constexpr int kVertGridMenu = 2;
constexpr int kGraphTypeMenu = 3;
constexpr const char* kSubmenus[] = {"Horz grid", "Vert grid", "Graph type"};

// Keeps the time scale locked while set: the values a fill adds must not scroll the time
// range on and drop the values before it.
class TimeScaleLock {
public:
  explicit TimeScaleLock(HValueGraph& graph) : m_graph(graph), m_was(graph.HScale().Locked())
  {
    graph.HScale().SetLocked(true);
  }
  ~TimeScaleLock() { m_graph.HScale().SetLocked(m_was); }
  TimeScaleLock(const TimeScaleLock&) = delete;
  TimeScaleLock& operator=(const TimeScaleLock&) = delete;

private:
  HValueGraph& m_graph;
  bool m_was;
};

QToolButton* FlatButton(const char* caption, QWidget* parent, QRect geometry)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setAutoRaise(true);
  button->setGeometry(geometry);
  return button;
}

// The window clipped to the range when kept, or the whole range when not kept or when nothing
// of the window lies in the range.
void SetRangeKeepingWindow(TZoomler& bar, double min, double max, bool keepWindow)
{
  double start = std::max(min, bar.Start());
  double finish = std::min(max, bar.Finish());
  if (!keepWindow || !(start < finish)) {
    start = min;
    finish = max;
  }
  bar.SetRange(min, max, start, finish);
}

} // namespace

// A menu item of a toggle: checked while the toggle holds `on`; a click sets `on`, or `off`
// when it is checked.
struct TDataGraphForm::ToggleItem {
  MenuTag tag;
  const char* caption;
  int on;
  int off;
};

// An option of the window: its settings key, the value without one, its menu items and how the
// window reads and sets it. A yes/no option is stored as such and holds 1 or 0; another holds
// 0..last, a stored number outside them giving the default.
struct TDataGraphForm::Toggle {
  const char* key;
  bool yesNo;
  int fallback;
  int last;
  int menu;                        // kOptionsMenu or a submenu
  std::array<ToggleItem, 3> items; // the first ones; the rest have no caption
  int (*get)(const TDataGraphForm& form);
  void (*set)(TDataGraphForm& form, int value);
  bool refills = false; // the value steps depend on it: a click fills the graph again

  std::span<const ToggleItem> Items() const
  {
    const auto end = std::find_if(items.begin(), items.end(),
                                  [](const ToggleItem& item) { return item.caption == nullptr; });
    return {items.begin(), end};
  }
};

std::span<const TDataGraphForm::Toggle> TDataGraphForm::Toggles()
{
  // clang-format off
  static const Toggle toggles[] = {
      {"Graph/VVisible", true, 1, 1, kHorzGridMenu, {{{tagHorzBig, "Big visible", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->HScale().GridVisible()}; },
       [](TDataGraphForm& f, int v) { f.graph->HScale().SetGridVisible(v != 0); }},
      {"Graph/VVMinVisible", true, 1, 1, kHorzGridMenu, {{{tagHorzSmall, "Small visible", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->HScale().GridMinVisible()}; },
       [](TDataGraphForm& f, int v) { f.graph->HScale().SetGridMinVisible(v != 0); }},
      {"Graph/VHVisible", true, 1, 1, kVertGridMenu, {{{tagVertBig, "Big visible", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->VScale().GridVisible()}; },
       [](TDataGraphForm& f, int v) { f.graph->VScale().SetGridVisible(v != 0); }},
      {"Graph/VHMinVisible", true, 1, 1, kVertGridMenu, {{{tagVertSmall, "Small visible", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->VScale().GridMinVisible()}; },
       [](TDataGraphForm& f, int v) { f.graph->VScale().SetGridMinVisible(v != 0); }},
      {"Graph/VStateBk", true, 1, 1, kOptionsMenu, {{{tagValuesBack, "Show values back", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->ShowValueBack()}; },
       [](TDataGraphForm& f, int v) { f.graph->SetShowValueBack(v != 0); }},
      {"Graph/VValueTick", true, 0, 1, kOptionsMenu, {{{tagValuesTicks, "Show values ticks", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->ShowValueTick()}; },
       [](TDataGraphForm& f, int v) { f.graph->SetShowValueTick(v != 0); }},
      {"Graph/VAllValues", true, 0, 1, kOptionsMenu, {{{tagAllValues, "Draw all values", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->DrawAllValues()}; },
       [](TDataGraphForm& f, int v) { f.graph->SetDrawAllValues(v != 0); }},
      {"Graph/Line", false, gltHisto, gltBar, kGraphTypeMenu,
       {{{tagHisto, "Histogramm", gltHisto, gltHisto},
         {tagLine, "Line", gltLine, gltLine},
         {tagBar, "Bar", gltBar, gltBar}}},
       [](const TDataGraphForm& f) { return int{f.graph->GraphLineType()}; },
       [](TDataGraphForm& f, int v) { f.graph->SetGraphLineType(static_cast<HGLineType>(v)); }},
      {"Graph/Point", false, gptNone, gptUser, kOptionsMenu,
       {{{tagPointSymbol, "Draw point symbol", gptCircle, gptNone}}},
       [](const TDataGraphForm& f) { return int{f.graph->PointType()}; },
       [](TDataGraphForm& f, int v) { f.graph->SetPointType(static_cast<HGPointType>(v)); }},
      {"Graph/RoundSteps", true, 1, 1, kOptionsMenu, {{{tagRoundSteps, "Round steps", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.graph->VScale().RoundSteps()}; },
       [](TDataGraphForm& f, int v) {
         f.graph->HScale().SetRoundSteps(v != 0);
         f.graph->VScale().SetRoundSteps(v != 0);
       },
       true},
      {"Graph/MonthFirst", true, 0, 1, kOptionsMenu, {{{tagMonthFirst, "Dates month first", 1, 0}}},
       [](const TDataGraphForm& f) { return int{f.m_monthFirst}; },
       [](TDataGraphForm& f, int v) {
         f.m_monthFirst = v != 0;
         f.graph->update();
       }},
  };
  // clang-format on
  return toggles;
}

const TDataGraphForm::Toggle* TDataGraphForm::FindToggle(int tag, const ToggleItem*& item)
{
  for (const Toggle& toggle : Toggles()) {
    for (const ToggleItem& candidate : toggle.Items()) {
      if (candidate.tag == tag) {
        item = &candidate;
        return &toggle;
      }
    }
  }
  return nullptr;
}

TDataGraphForm::TDataGraphForm(GPSDataArray& track, const HStorageLink& settings,
                               const FilterSettings& filter, QWidget* parent)
    : QWidget(parent), m_track(track), m_settings(settings), m_filter(filter)
{
  setWindowTitle("Data graph");
  resize(kWidth, kHeight);
  graph = new HValueGraph(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildTopPanel());
  column->addWidget(graph, 1);
  column->addWidget(BuildStatusBar());
  ApplyGraphDesign();
  graph->HOnCursorChange = [this](HCustomGraph*) { GraphCursorChange(); };
  graph->OnClick = [this](HCustomGraph*) { GraphClick(); };
  graph->OnDblClick = [this](HCustomGraph*) { GraphDblClick(); };
  graph->HOnSelectFinish = [this](HCustomGraph*, double hsStart, double hsEnd, double, double) {
    GraphSelectFinish(hsStart, hsEnd);
  };

  FillFieldList();
  graph->SetColor(kStateBad, {clYellow, clRed, 0});
  graph->SetColor(kStateZero, {clSilver, clGray, 0});
  graph->SetColor(kStateGood, {clBlack, clWhite, 0});
  ReadSettings();
  m_track.SubscribeChanged(BindMethod<&TDataGraphForm::TrackChanged>(this));
  m_track.SubscribeSelect(BindMethod<&TDataGraphForm::ShowRecord>(this));
  m_track.SubscribeFilter(BindMethod<&TDataGraphForm::RefreshStates>(this));
  m_track.SubscribeAppended(BindMethod<&TDataGraphForm::RecordsAppended>(this));
  const int position = m_settings.ReadInt("GraphType", -1);
  cbTypes->setCurrentIndex(position >= 0 && position < cbTypes->count() ? position
                                                                        : DefaultPosition());
  FillGraph();
  ShowRecordStatus(m_track.CurrentRecord());
}

int TDataGraphForm::DefaultPosition(int first) const
{
  for (int i = first; i < m_track.Count(); ++i) {
    if (m_track.Record(i)->Flags & GPS_GGA)
      return cbTypes->findData(FieldIdFromText("GGA HDOP"));
  }
  return -1;
}

TDataGraphForm::~TDataGraphForm()
{
  m_track.UnsubscribeChanged(BindMethod<&TDataGraphForm::TrackChanged>(this));
  m_track.UnsubscribeSelect(BindMethod<&TDataGraphForm::ShowRecord>(this));
  m_track.UnsubscribeFilter(BindMethod<&TDataGraphForm::RefreshStates>(this));
  m_track.UnsubscribeAppended(BindMethod<&TDataGraphForm::RecordsAppended>(this));
}

QSize TDataGraphForm::sizeHint() const
{
  return {kWidth, kHeight};
}

QWidget* TDataGraphForm::BuildTopPanel()
{
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(kPanelHeight);
  auto* label = new QLabel("Value", panel);
  label->move(5, 10);
  cbTypes = new QComboBox(panel);
  cbTypes->setGeometry(50, 5, kTypesWidth, cbTypes->sizeHint().height());
  cbTypes->view()->setMinimumWidth(kTypesDropDownWidth);
  fillButton = FlatButton("&Fill", panel, {200, 5, 61, 22});
  optionsButton = FlatButton("Cfg", panel, {270, 5, 46, 22});
  // Choosing a value fills the graph; Fill fills it again.
  connect(cbTypes, &QComboBox::activated, this, &TDataGraphForm::FillGraph);
  BuildMenu();
  optionsButton->setMenu(optionsMenu);
  optionsButton->setPopupMode(QToolButton::InstantPopup);
  optionsButton->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  connect(fillButton, &QToolButton::clicked, this, &TDataGraphForm::FillGraph);
  return panel;
}

QStatusBar* TDataGraphForm::BuildStatusBar()
{
  status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  status->setFixedHeight(std::max(kStatusHeight, status->sizeHint().height()));
  for (int panel = 0; panel < kStatusPanels; ++panel) {
    auto* label = new QLabel(status);
    label->setMinimumWidth(kStatusWidths[panel]);
    if (panel != kStatusPanels - 1)
      label->setFixedWidth(kStatusWidths[panel]);
    status->addWidget(label, panel == kStatusPanels - 1 ? 1 : 0);
    m_status[panel] = label;
  }
  // Panel 0 names the record number beside it and panel 2 the field's text beside it.
  for (int panel : {0, 2})
    m_status[panel]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int panel : {1, 3})
    m_status[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_status[0]->setText("Idx");
  return status;
}

QAction* TDataGraphForm::AddMenuItem(QMenu* menu, const ToggleItem& toggleItem)
{
  QAction* item = menu->addAction(toggleItem.caption);
  const int tag = toggleItem.tag;
  item->setData(tag);
  item->setCheckable(true);
  connect(item, &QAction::triggered, this, [this, tag] { MenuCommand(tag); });
  return item;
}

// Every menu asks the window for its items' check marks just before it shows.
void TDataGraphForm::BuildMenu()
{
  optionsMenu = new QMenu(this);
  std::vector<QMenu*> menus = {optionsMenu};
  for (const char* submenu : kSubmenus)
    menus.push_back(optionsMenu->addMenu(submenu));
  for (const Toggle& toggle : Toggles()) {
    for (const ToggleItem& item : toggle.Items())
      AddMenuItem(menus[static_cast<std::size_t>(toggle.menu)], item);
  }
  optionsMenu->addSeparator();
  mnuSavePicture = optionsMenu->addAction("Save picture...");
  mnuCopyPicture = optionsMenu->addAction("Copy picture");
  connect(mnuSavePicture, &QAction::triggered, this, &TDataGraphForm::SavePictureClick);
  connect(mnuCopyPicture, &QAction::triggered, this, &TDataGraphForm::CopyPicture);
  for (QMenu* menu : menus) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      for (QAction* item : menu->actions())
        MenuItemCheck(item);
    });
  }
}

// The graph's settings as the window is designed; the options the menu toggles come from the
// stored settings alone.
void TDataGraphForm::ApplyGraphDesign()
{
  HValueGraph& g = *graph;
  g.SetColor(clBtnFace);
  g.SetGraphBkColor(clBtnFace);
  g.SetLabelBkColor(clBtnFace);
  g.SetBorderType(HBOX_Rect);
  g.SetAutoSelect(gstHorizontal);
  g.BackoffWidth().SetValue(25 * kDaySecond);
  g.SetColorsCount(3);
  g.ValuePen().SetWidth(3);
  g.HBar()->SetStep(kDaySecond);
  g.VBar()->SetOrientation(Qt::Vertical);
  g.VBar()->SetRange(-10, 10, -2, 4);
  g.VBar()->SetStep(0.5);

  HGraphScale& h = g.HScale();
  h.SetTimeValue(true);
  h.SetSteps(kDaySecond, kDayMinute);
  h.SelectionBrush().SetColor(clYellow);
  h.CursorPen().SetColor(0x007900);
  // Time labels are written as record times are, in the zone the views show.
  g.HOnFormatLabel = [this](HCustomGraph*, bool vertical, bool isTime, const QString&, double value,
                            QString& text) {
    if (vertical || !isTime)
      return false;
    text = TimeLabel(value);
    return true;
  };
  h.SetLabelOnEvery(true);
  h.SetLabelPointType(lptT);
  h.LabelFont().SetPixelSize(8);
  h.SetTickMinWidth(5);
  h.GridPen().SetColor(0xFF8080);
  h.GridBigPen().SetColor(0xFF2020);

  HGraphScale& v = g.VScale();
  v.SetSteps(1e-08, 1);
  v.SetTransparent(false);
  v.SelectionBrush().SetColor(0xACACAC);
  v.CursorPen().SetColor(0x007900);
  v.SetLabelFormat("##0.##");
  v.SetLabelWidth(40);
  v.SetLabelPointType(lptFillRect);
  v.LabelFont().SetPixelSize(8);
  v.SetTickMinWidth(5);
  v.GridPen().SetColor(0xFF8080);
  v.GridBigPen().SetColor(0xFF2020);
}

void TDataGraphForm::FillFieldList()
{
  for (int field = 0; field < FieldCount(); ++field) {
    if (IsNumericField(field))
      cbTypes->addItem(QString::asprintf("%s - %s", FieldName(field), FieldDescription(field)),
                       field);
  }
  FitFieldList();
}

// The box and its list are as wide as the longest text in the desktop's font (the box up to a
// limit); the buttons follow the box.
void TDataGraphForm::FitFieldList()
{
  const QFontMetrics metrics = cbTypes->fontMetrics();
  int widest = 0;
  for (int i = 0; i < cbTypes->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(cbTypes->itemText(i)));
  const int box = std::clamp(widest + kTypesArrowWidth, kTypesWidth, kTypesMaxWidth);
  cbTypes->resize(box, cbTypes->height());
  cbTypes->view()->setMinimumWidth(std::max(kTypesDropDownWidth, widest + kTypesArrowWidth));
  const int right = cbTypes->geometry().right();
  fillButton->move(right + 6, fillButton->y());
  optionsButton->move(fillButton->geometry().right() + 10, optionsButton->y());
}

void TDataGraphForm::ReadSettings()
{
  for (const Toggle& toggle : Toggles()) {
    if (toggle.yesNo) {
      toggle.set(*this, m_settings.ReadBool(toggle.key, toggle.fallback != 0));
      continue;
    }
    const int value = m_settings.ReadInt(toggle.key, toggle.fallback);
    toggle.set(*this, value >= 0 && value <= toggle.last ? value : toggle.fallback);
  }
}

void TDataGraphForm::WriteSettings() const
{
  for (const Toggle& toggle : Toggles()) {
    if (toggle.yesNo)
      m_settings.WriteBool(toggle.key, toggle.get(*this) != 0);
    else
      m_settings.WriteInt(toggle.key, toggle.get(*this));
  }
}

void TDataGraphForm::closeEvent(QCloseEvent* event)
{
  WriteSettings();
  event->accept();
}

// Labels and readout are written in the zone now shown.
void TDataGraphForm::customEvent(QEvent* event)
{
  if (event->type() != TimeZoneChangeEvent())
    return;
  ShowRecordStatus(m_statusRecord);
  graph->update();
}

int TDataGraphForm::CurrentField() const
{
  if (cbTypes->currentIndex() < 0)
    return -1;
  bool ok = false;
  const int field = cbTypes->currentData().toInt(&ok);
  return ok && IsNumericField(field) ? field : -1;
}

void TDataGraphForm::FillGraph()
{
  const int field = CurrentField();
  if (field < 0)
    return;
  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  ProgramPeriod().Restart();
  graph->ClearValues();
  m_extent = {};
  const int count = m_track.Count();
  try {
    TimeScaleLock lock(*graph);
    for (int i = 0; i < count; ++i) {
      if (ProgramPeriod().IsDue()) {
        operation.ShowText("Setting graph for [%s]...\n%d of %d", FieldName(field), i, count);
        operation.SetPercent(static_cast<int>(int64_t{i} * 100 / count));
        if (operation.IsAborted())
          break;
      }
      AddRecordValue(i, field);
    }
  } catch (const std::bad_alloc&) {
    // The values added so far stay, as after Abort.
    LogMessage("Graph stopped: out of memory after %d values", graph->ValueCount());
    ShowError("Graph stopped: out of memory after %d values", graph->ValueCount());
  }
  if (count > 0) {
    WidenTimes(0);
    // Only windows shown over a track's values are kept; a new window's own say nothing.
    SetValueAxis(m_extent.anyValue, m_extent.lo, m_extent.hi, m_windowsShown);
    SetTimeAxis(m_windowsShown);
    m_windowsShown = true;
  }
  graph->update();
  ShowRecordStatus(m_statusRecord); // the readouts name the field now shown
}

void TDataGraphForm::AddRecordValue(int index, int field)
{
  const double v = GetFieldValue(m_track, index, field);
  Extent& e = m_extent;
  if (std::fabs(v) > kTiny) {
    e.lo = e.anyValue ? std::min(e.lo, v) : v;
    e.hi = e.anyValue ? std::max(e.hi, v) : v;
    e.anyValue = true;
  }
  if (const int64_t time = m_track.Record(index)->Time; time != 0)
    graph->AddValue(ValueState(index, v), index, DayNumber(time), v);
}

// The time axis spans every timed record, also those whose values an aborted fill left out.
void TDataGraphForm::WidenTimes(int first)
{
  for (int i = first; i < m_track.Count(); ++i) {
    if (const int64_t time = m_track.Record(i)->Time; time != 0) {
      m_extent.earliest = std::min(m_extent.earliest, time);
      m_extent.latest = std::max(m_extent.latest, time);
    }
  }
}

int TDataGraphForm::ValueState(int index, double value) const
{
  if (value == kNoFieldValue)
    return kStateBad;
  if (value == 0)
    return kStateZero;
  return IsGoodRecord(*m_track.Record(index), m_filter, m_track.Record(index - 1)) ? kStateGood
                                                                                   : kStateBad;
}

void TDataGraphForm::SetValueAxis(bool anyValue, double lo, double hi, bool keepWindow)
{
  TZoomler& bar = *graph->VBar();
  const double span = hi - lo;
  // Round steps tick a field of whole numbers (satellites, quality) by whole numbers.
  const double least = graph->VScale().RoundSteps() && IsWholeNumberField(CurrentField()) ? 1 : 0;
  if (anyValue && span >= kTiny) {
    const double step = std::max(span * 0.01, least);
    graph->VScale().SetSteps(step, std::max(span * 0.1, 5 * step));
    const double pad = span * 0.001;
    bar.SetRange(lo - pad, hi + pad, lo - pad, hi + pad);
    bar.SetStep(span * 0.01);
  } else if (anyValue) {
    // A constant series: a range of 2 about its value, with the steps of such a range, so that
    // the scale has labels and a grid.
    graph->VScale().SetSteps(std::max(0.02, least), std::max(0.2, 5 * least));
    bar.SetStep(0.02);
    SetRangeKeepingWindow(bar, lo - 1, hi + 1, keepWindow);
  } else {
    graph->VScale().SetSteps(1, 1);
    bar.SetStep(1);
    SetRangeKeepingWindow(bar, lo - 1, hi + 1, keepWindow);
  }
}

// The axis spans the earliest to the latest timed record, not the first to the last: times
// may run backwards (a receiver's clock reset) and records without a time have no place.
void TDataGraphForm::SetTimeAxis(bool keepWindow)
{
  const bool timed = m_extent.earliest <= m_extent.latest;
  TZoomler& bar = *graph->HBar();
  const double t0 = DayNumber(timed ? m_extent.earliest : 0);
  const double t1 = DayNumber(timed ? m_extent.latest : 0);
  if (t1 - t0 >= kTiny)
    SetRangeKeepingWindow(bar, t0 - bar.Step(), t1 + bar.Step(), keepWindow);
  else
    bar.SetRange(t0 - 1, t1 + 1, t0 - 1, t1 + 1);
}

namespace {

bool ShowsWholeRange(const TZoomler& bar)
{
  return bar.Start() <= bar.Min() && bar.Finish() >= bar.Max();
}

} // namespace

// A user's zoom into the values stays while new values widen the axis under it.
void TDataGraphForm::WidenValueAxis()
{
  TZoomler& bar = *graph->VBar();
  const bool whole = ShowsWholeRange(bar);
  const double start = bar.Start();
  const double finish = bar.Finish();
  SetValueAxis(m_extent.anyValue, m_extent.lo, m_extent.hi, true);
  if (!whole)
    bar.SetRange(bar.Min(), bar.Max(), std::max(start, bar.Min()), std::min(finish, bar.Max()));
}

void TDataGraphForm::ExtendTimeAxis(int64_t previousLatest)
{
  TZoomler& bar = *graph->HBar();
  const bool whole = ShowsWholeRange(bar) || previousLatest == INT64_MIN;
  const bool newest = whole || bar.Finish() >= DayNumber(previousLatest);
  const double start = bar.Start();
  const double finish = bar.Finish();
  const double max = bar.Max();
  SetTimeAxis(true);
  if (whole)
    bar.SetRange(bar.Min(), bar.Max(), bar.Min(), bar.Max());
  else if (newest)
    bar.SetWindow(start + bar.Max() - max, finish + bar.Max() - max);
}

void TDataGraphForm::RecordsAppended(int first)
{
  if (cbTypes->currentIndex() < 0) // nothing chosen yet: the first GGA sentence chooses
    cbTypes->setCurrentIndex(DefaultPosition(first));
  const int field = CurrentField();
  if (field < 0)
    return;
  if (!m_windowsShown) {
    FillGraph();
    return;
  }
  const Extent before = m_extent;
  {
    TimeScaleLock lock(*graph);
    for (int i = first; i < m_track.Count(); ++i)
      AddRecordValue(i, field);
  }
  WidenTimes(first);
  if (m_extent.anyValue != before.anyValue || m_extent.lo != before.lo || m_extent.hi != before.hi)
    WidenValueAxis();
  if (m_extent.earliest != before.earliest || m_extent.latest != before.latest)
    ExtendTimeAxis(before.latest);
  graph->update();
}

// Each value finds its record through its tag: several records in one second share one value.
void TDataGraphForm::RefreshStates()
{
  HGraphValue value;
  for (int i = 0; graph->GetValue(i, value); ++i) {
    if (m_track.Record(value.Tag) == nullptr)
      continue;
    value.State = ValueState(value.Tag, value.Value);
    graph->SetValueAt(i, value);
  }
  graph->update();
}

void TDataGraphForm::TrackChanged()
{
  m_windowsShown = false;
  graph->HScale().SetCursorValue(std::nan(""));
  graph->VScale().SetCursorValue(std::nan(""));
  ShowRecordStatus(-1);
  graph->ClearValues();
  FillGraph();
}

void TDataGraphForm::ShowRecord(int index)
{
  const DataGPS* record = m_track.Record(index);
  ShowRecordStatus(index);
  if (record == nullptr || record->Time == 0)
    return;
  graph->HScale().SetCursorValue(DayNumber(record->Time));
  const double from = DayNumber(record->Time - kMsPerSecond);
  const double to = DayNumber(record->Time + kMsPerSecond);
  graph->HScale().SelectionStart().SetValue(from);
  graph->HScale().SelectionEnd().SetValue(to);
  TZoomler& bar = *graph->HBar();
  bar.SetWindow(std::min(from, bar.Start()), std::max(to, bar.Finish()));
  graph->update();
}

int TDataGraphForm::CursorRecord() const
{
  HGraphValue value;
  if (!graph->GetValue(graph->ValueIndexAt(graph->HScale().CursorValue()), value))
    return -1;
  return value.Tag;
}

void TDataGraphForm::GraphCursorChange()
{
  ShowRecordStatus(CursorRecord());
}

void TDataGraphForm::ShowRecordStatus(int record)
{
  const int field = CurrentField();
  m_statusRecord = record;
  SetStatusText(0, "Idx");
  if (field >= 0 && m_track.Record(record) != nullptr) {
    SetStatusText(1, QString::number(record + 1));
    SetStatusText(2, FieldName(field));
    SetStatusText(3, QString::fromStdString(GetFieldText(m_track, record, field)));
    SetStatusText(kTimePanel,
                  QString::fromStdString(TimeText(m_track.Record(record)->Time, kNamedTimeFormat)));
    const FilterVerdict verdict =
        CheckRecord(*m_track.Record(record), m_filter, m_track.Record(record - 1));
    SetStatusText(kReasonPanel, QString::fromStdString(FilterReasonText(verdict)));
  } else {
    for (int panel = 1; panel < kStatusPanels; ++panel)
      SetStatusText(panel, QString());
  }
}

void TDataGraphForm::GraphClick()
{
  if (ClickSelects(m_settings))
    m_track.SelectRecord(CursorRecord());
}

// With one click making the record current, the double click's first click has done it.
void TDataGraphForm::GraphDblClick()
{
  const int record = CursorRecord();
  if (record != m_track.CurrentRecord() || !ClickSelects(m_settings))
    m_track.SelectRecord(record);
}

void TDataGraphForm::GraphSelectFinish(double hsStart, double hsEnd)
{
  graph->HBar()->SetWindow(hsStart, hsEnd);
}

void TDataGraphForm::MenuItemCheck(QAction* item)
{
  bool ok = false;
  const int tag = item->data().toInt(&ok);
  const ToggleItem* toggleItem = nullptr;
  if (ok && FindToggle(tag, toggleItem) != nullptr)
    item->setChecked(MenuChecked(tag));
}

bool TDataGraphForm::MenuChecked(int tag) const
{
  const ToggleItem* item = nullptr;
  const Toggle* toggle = FindToggle(tag, item);
  return toggle != nullptr && toggle->get(*this) == item->on;
}

void TDataGraphForm::MenuCommand(int tag)
{
  const ToggleItem* item = nullptr;
  const Toggle* toggle = FindToggle(tag, item);
  if (toggle == nullptr)
    return;
  toggle->set(*this, toggle->get(*this) == item->on ? item->off : item->on);
  if (toggle->refills)
    FillGraph();
}

void TDataGraphForm::SavePictureClick()
{
  const QString fileName = AskPictureFile(this, m_settings);
  if (!fileName.isEmpty())
    SavePicture(fileName);
}

bool TDataGraphForm::SavePicture(const QString& fileName)
{
  return SavePictureFile(m_settings, graph->Picture(), fileName);
}

void TDataGraphForm::CopyPicture()
{
  QGuiApplication::clipboard()->setImage(graph->Picture());
}

QString TDataGraphForm::TimeLabel(double dayNumber) const
{
  return QString::fromStdString(TimeText(TimeFromDayNumber(dayNumber),
                                         m_monthFirst ? kMonthFirstLabelFormat : kTimeLabelFormat));
}

QString TDataGraphForm::StatusText(int panel) const
{
  return m_status[panel]->text();
}

void TDataGraphForm::SetStatusText(int panel, const QString& text)
{
  m_status[panel]->setText(text);
}
