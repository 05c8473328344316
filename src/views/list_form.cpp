/*
 * Shows the track as a virtual table: no cell text is stored, and CellText reads each cell from
 * the track when the list paints it or when rows are copied. The constructor builds the panel,
 * header and list, subscribes to the track's change, selection and append notifications (the
 * destructor drops the same bindings), then decodes the default columns and calls RebuildHeader,
 * which rebuilds the sections and fits their widths. Each width is either one the user stored for
 * that section's place in the settings, or one fitted to sampled cell texts. m_sizing marks widths
 * the window sets during rebuilds and fitting, so SectionResized does not store them. m_leading
 * and m_following stop a selection made in the table from coming back to it through the track.
 * Named column sets are kept under the "Table" item of the settings and are named by the combo box
 * text.
 */
#include "list_form.h"

#include "cfg_cols_form.h"
#include "click_selects.h"
#include "drop_down_combo_box.h"
#include "time_zone_event.h"

#include "controls/bk_list_header.h"

#include "config/storage_link.h"
#include "gps/field_catalogue.h"
#include "gps/gps_data_array.h"
#include "gps/time_text.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

constexpr int kWidth = 538;
constexpr int kHeight = 386;
constexpr int kPanelHeight = 31;
constexpr int kNameWidth = 181;
constexpr int kButtonWidth = 66;
constexpr int kButtonHeight = 22;
constexpr int kHeaderHeight = 17;
constexpr int kItemHeight = 16;
constexpr int kDesignedSections = 2;
constexpr int kDesignedWidth = 50;
constexpr int kCellPadding = 10;   // the cell box's margins, the grid line and a little air
constexpr int kHeaderPadding = 12; // the header's own margins
constexpr int kSampleRows = 64;    // rows whose texts size a column
constexpr const char* kTableKey = "Table";

// Key of a user-set width, by the section's position and not by its field, so a stored width stays
// with its place when the columns change; section 2 gives "TH/Sec2".
std::string WidthKey(int section)
{
  return "TH/Sec" + std::to_string(section);
}

// Key of a section's width inside a named column set; section 0 gives "Sec0".
std::string SetWidthKey(int section)
{
  return "Sec" + std::to_string(section);
}

// A time column's header names the zone its times are in.
QString HeaderTip(int field)
{
  // Unknown fields (null info) and fields whose value type, the bits under kValueTypeMask, is not
  // a time get no tip.
  const GPSFieldInfo* info = FieldInfo(field);
  if (info == nullptr || (info->FieldType & kValueTypeMask) != gftTime)
    return QString();
  // The text depends on the zone shown when the header is built, which is why a zone change
  // rebuilds the header.
  return QString("%1: %2").arg(FieldDescription(field),
                               DisplayZone() == TimeZoneShown::Utc
                                   ? "UTC, as the log gives it"
                                   : "this computer's local time, its zone named after each time");
}

QToolButton* NewButton(const char* caption, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setFixedSize(kButtonWidth, kButtonHeight);
  return button;
}

} // namespace

// BuildWindow runs before the subscriptions because the callbacks use list and header, and the
// columns are decoded before RebuildHeader so the sections name them.
TListForm::TListForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent)
    : QWidget(parent), m_track(track), m_settings(settings)
{
  setWindowTitle("GPS data list");
  BuildWindow();
  m_track.SubscribeChanged(BindMethod<&TListForm::UpdateCount>(this));
  m_track.SubscribeSelect(BindMethod<&TListForm::SelectRow>(this));
  m_track.SubscribeAppended(BindMethod<&TListForm::RecordsAppended>(this));
  DecodeColumns(kDefaultColumns, m_columns);
  RebuildHeader(); // fits the columns to the track already
  // FitColumns measures rows up to the track's count, not the list's, so the widths are already
  // right before the list learns its row count here.
  list->SetItemsCount(m_track.Count());
}

TListForm::~TListForm()
{
  m_track.UnsubscribeChanged(BindMethod<&TListForm::UpdateCount>(this));
  m_track.UnsubscribeSelect(BindMethod<&TListForm::SelectRow>(this));
  m_track.UnsubscribeAppended(BindMethod<&TListForm::RecordsAppended>(this));
}

QSize TListForm::sizeHint() const
{
  return {kWidth, kHeight};
}

void TListForm::BuildWindow()
{
  BuildPanel();
  // The designed header: two empty sections, whose widths the first rebuild stores.
  header = new HBkListHeader(this);
  // The header is at least kHeaderHeight tall, or taller when its style asks for more.
  header->setFixedHeight(std::max(kHeaderHeight, header->sizeHint().height()));
  for (int i = 0; i < kDesignedSections; ++i)
    header->AddSection(QString(), kDesignedWidth);

  list = new HBkList(this);
  list->SetHeader(header);
  // Rows are at least kItemHeight tall, and grow with the font so that text is not clipped.
  list->SetItemHeight(std::max(kItemHeight, list->fontMetrics().height() + 2));
  list->SetBkColor(clWindow);
  list->SetSectionDelimiters(";");
  // With bkoVirtual the list holds only a row count and asks OnDrawItemSection for each visible
  // cell.
  list->SetOptions({bkoVirtual, bkoColLines, bkoRowLines, bkoShowSelection, bkoMultiSelect});
  list->OnDrawItemSection = [this](HCustomBkList* sender, HCanvas& dc, int index, int section,
                                   const MyRect& rect, TOwnerDrawState state) {
    return listDrawItemSection(sender, dc, index, section, rect, state);
  };
  list->OnDblClick = [this](HCustomBkList*) { listDblClick(); };
  list->OnClick = [this](HCustomBkList*) { listClick(); };

  // Its key is listed in kListFormKeys (list_form_keys.h) for the shortcuts dialog.
  actCopy = new QAction("&Copy", list);
  actCopy->setShortcut(QKeySequence::Copy);
  // The shortcut fires only while the focus is in the list or its children, so other windows'
  // Ctrl+C is untouched.
  actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actCopy, &QAction::triggered, this, &TListForm::CopyRows);
  // sectionResized fires for programmatic resizes as well as for drags; SectionResized tells them
  // apart with m_sizing.
  connect(header, &QHeaderView::sectionResized, this,
          [this](int section, int, int width) { SectionResized(section, width); });
  list->addAction(actCopy);
  // A right click on the list shows its actions as a menu, here only Copy.
  list->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel);
  layout->addWidget(header);
  // Only the list stretches; the panel and header keep their fixed heights.
  layout->addWidget(list, 1);
}

void TListForm::BuildPanel()
{
  panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(kPanelHeight);
  cbKeyNum = new HDropDownComboBox(panel);
  cbKeyNum->setEditable(true);
  // A typed name is used as the set's name but is not added to the drop-down list.
  cbKeyNum->setInsertPolicy(QComboBox::NoInsert);
  cbKeyNum->setFixedWidth(kNameWidth);
  // The list is refilled on each drop-down, so it shows sets saved or deleted since it last
  // opened.
  cbKeyNum->OnDropDown = [this] { cbKeyNumDropDown(); };
  btnSave = NewButton("Save", panel);
  btnSet = NewButton("Load", panel);
  btnDelete = NewButton("Delete", panel);
  btnCfg = NewButton("&Config", panel);
  connect(btnSave, &QToolButton::clicked, this, &TListForm::btnSaveClick);
  connect(btnSet, &QToolButton::clicked, this, &TListForm::btnSetClick);
  connect(btnDelete, &QToolButton::clicked, this, &TListForm::btnDeleteClick);
  connect(btnCfg, &QToolButton::clicked, this, &TListForm::btnCfgClick);

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(4);
  for (QWidget* control :
       std::initializer_list<QWidget*>{cbKeyNum, btnSave, btnSet, btnDelete, btnCfg})
    row->addWidget(control);
  row->addStretch();
}

void TListForm::RebuildHeader()
{
  // Clearing and adding sections can emit sectionResized; m_sizing keeps those widths from being
  // stored as the user's.
  m_sizing = true;
  header->ClearSections();
  // Section 0 holds the row numbers, so section j+1 shows column j, the same offset CellText
  // undoes.
  header->AddSection("N", 0);
  for (int j = 0; j < m_columns.GetCount(); ++j)
    header->AddSection(FieldName(*m_columns.At(j)), 0, HeaderTip(*m_columns.At(j)));
  m_sizing = false;
  FitColumns();
  // The list must rebuild for its cells to follow the new sections.
  list->Rebuild();
}

// The times' texts, their widths and the Time header's tip follow the zone now shown.
void TListForm::customEvent(QEvent* event)
{
  if (event->type() == TimeZoneChangeEvent())
    RebuildHeader();
}

void TListForm::UpdateCount()
{
  list->SetItemsCount(m_track.Count());
  FitColumns();
}

void TListForm::RecordsAppended(int first)
{
  // This is read before the count grows, because after rows are added the last shown row is no
  // longer the last row.
  const bool atEnd = list->ShowsLastItem();
  list->SetItemsCount(m_track.Count());
  WidenColumns(first);
  if (atEnd)
    list->ScrollToEnd();
}

// 0 when the user has not set the width of the section's place.
int TListForm::StoredWidth(int section) const
{
  // A missing key reads 0, and any negative value is also treated as unset.
  return std::max(m_settings.ReadInt(WidthKey(section), 0), 0);
}

void TListForm::FitColumns()
{
  m_sizing = true;
  for (int section = 0; section < header->SectionCount(); ++section) {
    const int stored = StoredWidth(section);
    // A stored width wins; for example, a section whose stored width is 0 is fitted to its texts.
    header->resizeSection(section, stored > 0 ? stored : FittingWidth(section));
  }
  m_sizing = false;
}

void TListForm::SectionResized(int section, int width)
{
  // Widths set while m_sizing is true are not written; others are stored for the section's place.
  if (!m_sizing)
    m_settings.WriteInt(WidthKey(section), width);
}

// Only the longest of the sampled texts is measured: the fields' texts differ in their digits,
// which the desktop's fonts draw equally wide, and measuring every text would slow the opening.
int TListForm::FittingWidth(int section) const
{
  // On an empty track last is -1: data columns then measure no text and get their header's width,
  // and section 0 measures "1".
  return WidthFor(section, LongestText(section, 0, m_track.Count() - 1));
}

int TListForm::WidthFor(int section, const QString& longest) const
{
  const int name = header->fontMetrics().horizontalAdvance(header->SectionText(section)) + kHeaderPadding;
  const int text = list->fontMetrics().horizontalAdvance(longest) + kCellPadding;
  // Example: a header 40 px wide needs 52, a cell 70 px wide needs 80, so the result is 80; a 500
  // px text is capped at kMaxWidth, 400.
  return std::min(std::max(name, text), kMaxWidth);
}

// The row numbers grow toward the last row, which alone is measured.
QString TListForm::LongestText(int section, int first, int last) const
{
  QString longest;
  const auto take = [&](int row) {
    // Only a strictly longer text replaces the current one, and character count stands in for
    // width.
    if (std::optional<QString> text = CellText(row, section); text && text->size() > longest.size())
      longest = std::move(*text);
  };
  if (section == 0) {
    // The clamp to 0 makes an empty track measure row 1's number.
    take(std::max(last, 0));
  } else if (first <= last) {
    // For 1000 rows the step is 15, so rows 0, 15, ..., 990 are sampled (67 rows); below 64 rows
    // the step is 1 and every row is sampled.
    const int step = std::max((last - first + 1) / kSampleRows, 1);
    for (int row = first; row <= last; row += step)
      take(row);
    // The last row is always taken because stepping can pass over it, and during appends it holds
    // the newest record.
    take(last);
  }
  return longest;
}

// A column only widens while records arrive: narrowing it under the user's eyes each epoch
// would make the table jump.
void TListForm::WidenColumns(int first)
{
  m_sizing = true;
  for (int section = 0; section < header->SectionCount(); ++section) {
    // A width the user set is never changed by arriving records.
    if (StoredWidth(section) > 0)
      continue;
    // Only the rows from first on are sampled, so the cost grows with the number of records
    // appended, not with the track's length.
    const int width = WidthFor(section, LongestText(section, first, m_track.Count() - 1));
    if (width > header->sectionSize(section))
      header->resizeSection(section, width);
  }
  m_sizing = false;
}

void TListForm::SelectRow(int index)
{
  // m_leading is set while listClick makes the record current; the track's notice then comes back
  // here and is ignored.
  if (m_leading)
    return;
  // listClick returns while m_following is set, so moving the list here does not send the record
  // back to the track.
  m_following = true;
  list->SetItemIndex(index);
  m_following = false;
}

std::optional<QString> TListForm::CellText(int index, int section) const
{
  if (section == 0)
    return QString::number(index + 1);
  const int column = section - 1;
  // Sections past the columns have no text, so the list and CopyRows leave them empty.
  if (column < 0 || column >= m_columns.GetCount())
    return std::nullopt;
  return QString::fromStdString(GetFieldText(m_track, index, *m_columns.At(column)));
}

bool TListForm::listDrawItemSection(HCustomBkList* /*sender*/, HCanvas& dc, int index, int section,
                                    const MyRect& rect, TOwnerDrawState /*state*/)
{
  const std::optional<QString> text = CellText(index, section);
  if (!text)
    return false;
  // Right alignment makes digits of equal width line up down a column.
  DrawCellText(dc, CellTextBox(rect), Qt::AlignRight, *text);
  return true;
}

void TListForm::listDblClick()
{
  const int index = list->ItemIndex();
  // When one click already selects, the first click of the double click has made this row current,
  // so nothing is left to do.
  if (index == m_track.CurrentRecord() && ClickSelects(m_settings))
    return;
  // The track ignores -1, the index of no selection.
  m_track.SelectRecord(index);
}

void TListForm::listClick()
{
  // A click is ignored while the list follows another view, or when the settings leave selecting
  // to the double click.
  if (m_following || !ClickSelects(m_settings))
    return;
  m_leading = true;
  m_track.SelectRecord(list->ItemIndex());
  m_leading = false;
}

void TListForm::btnCfgClick()
{
  // Execute edits m_columns in place and returns true when they changed and the header must
  // follow.
  if (TCfgColsForm::Execute(m_settings, this, m_columns))
    RebuildHeader();
}

void TListForm::cbKeyNumDropDown()
{
  cbKeyNum->clear();
  cbKeyNum->clearEditText();
  // With no set saved yet there may be no "Table" item, and the list then stays empty.
  if (HConfigItem* table = m_settings.SubItem(kTableKey)) {
    for (int i = 0; i < table->Count(); ++i)
      cbKeyNum->addItem(QString::fromUtf8(table->ItemAt(i)->Name()));
  }
  // Filling the list must not put a name in the box.
  cbKeyNum->setCurrentIndex(-1);
}

std::string TListForm::SetName() const
{
  const QString name = cbKeyNum->currentText();
  if (name.contains('/') || name.contains('\\'))
    return {};
  return name.toStdString();
}

void TListForm::btnSaveClick()
{
  const std::string name = SetName();
  // An empty column list would be saved as an empty column string, which btnSetClick treats as no
  // set.
  if (name.empty() || m_columns.GetCount() == 0)
    return;
  HConfigItem* table = m_settings.SubItem(kTableKey);
  HConfigItem* set = table != nullptr ? table->Item(name) : nullptr;
  if (set == nullptr)
    return;
  // The column string is the set's unnamed value; one width per section follows, the row-number
  // section included.
  set->SetString("", EncodeColumns(m_columns).c_str());
  for (int i = 0; i < header->SectionCount(); ++i)
    set->SetInt(SetWidthKey(i), header->sectionSize(i));
}

void TListForm::btnSetClick()
{
  const std::string name = SetName();
  if (name.empty())
    return;
  HConfigItem* table = m_settings.SubItem(kTableKey);
  HConfigItem* set = table != nullptr ? table->Item(name) : nullptr;
  if (set == nullptr)
    return;
  const std::string columns = set->GetString("", "");
  // An empty string means no column set is stored under the name, and the current columns are left
  // as they are.
  if (columns.empty())
    return;
  DecodeColumns(columns.c_str(), m_columns);
  // The header is rebuilt first so that the sections exist; each then takes the set's width, or
  // keeps its fitted width when the set has none.
  RebuildHeader();
  for (int i = 0; i < header->SectionCount(); ++i)
    header->resizeSection(i, set->GetInt(SetWidthKey(i), header->sectionSize(i)));
}

void TListForm::btnDeleteClick()
{
  const std::string name = SetName();
  if (name.empty())
    return;
  HConfigItem* table = m_settings.SubItem(kTableKey);
  // FindItem only looks the set up, and a name with no set deletes nothing.
  if (HConfigItem* set = table != nullptr ? table->FindItem(name) : nullptr)
    table->DeleteItem(set);
}

void TListForm::CopyRows()
{
  // Each run is a block of selected rows from First to Last inclusive.
  const std::vector<HRowSelection::Run> runs = list->SelectedRuns();
  if (runs.empty())
    return;
  QStringList names;
  for (int visual = 0; visual < header->count(); ++visual)
    names << header->SectionText(header->logicalIndex(visual));
  QString text = names.join('\t') + '\n';
  for (const HRowSelection::Run& run : runs) {
    for (int row = run.First; row <= run.Last; ++row) {
      QStringList cells;
      for (int visual = 0; visual < header->count(); ++visual)
        cells << CellText(row, header->logicalIndex(visual)).value_or(QString());
      text += cells.join('\t') + '\n';
    }
  }
  QGuiApplication::clipboard()->setText(text);
}
