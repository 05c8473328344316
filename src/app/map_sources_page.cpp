/*
 * Keeps the sources being edited in m_sources, with the list widget holding one row per source in
 * the same order, so one row number indexes both. Read fills both from the settings, and Write
 * puts m_sources and the cache size back; nothing reaches the settings in between. Selecting a row
 * copies that source into the fields through ShowSource, and each edit copies the fields back into
 * the selected source through TakeFields. m_showing keeps the first from setting off the second.
 */
#include "map_sources_page.h"

#include "config/storage_link.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The highest level the two zoom boxes accept; both run from 0 up to it.
constexpr int kMaxLevel = 24;

// QSpinBox keeps its value inside [low, high], so the page never holds a level or size outside
// these bounds.
QSpinBox* NumberBox(int low, int high, QWidget* parent)
{
  auto* box = new QSpinBox(parent);
  box->setRange(low, high);
  return box;
}

} // namespace

TMapSourcesPage::TMapSourcesPage(QWidget* parent) : QWidget(parent)
{
  lstSources = new QListWidget(this);
  btnAdd = new QPushButton("Add", this);
  btnRemove = new QPushButton("Remove", this);
  edName = new QLineEdit(this);
  cbKind = new QComboBox(this);
  cbKind->addItems({"Online tiles (XYZ URL)", "MBTiles file", "Tile folder"});
  edLocation = new QLineEdit(this);
  edLocation->setPlaceholderText("https://host/{z}/{x}/{y}.png, a file or a folder");
  edSubdomains = new QLineEdit(this);
  edSubdomains->setPlaceholderText("letters for {s}, e.g. abc");
  edMinZoom = NumberBox(0, kMaxLevel, this);
  edMaxZoom = NumberBox(0, kMaxLevel, this);
  edTileSize = NumberBox(64, 1024, this);
  edAttribution = new QLineEdit(this);
  edCacheMB = NumberBox(10, 100000, this);
  edCacheMB->setSuffix(" MB");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  buttons->addStretch();
  auto* fields = new QFormLayout;
  fields->addRow("Name", edName);
  fields->addRow("Kind", cbKind);
  fields->addRow("URL, file or folder", edLocation);
  fields->addRow("{s} letters", edSubdomains);
  fields->addRow("Lowest level", edMinZoom);
  fields->addRow("Highest level", edMaxZoom);
  fields->addRow("Tile size", edTileSize);
  fields->addRow("Attribution", edAttribution);
  fields->addRow("Map cache on disk", edCacheMB);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lstSources, 1);
  column->addLayout(buttons);
  column->addLayout(fields);

  // Each change of the selected row refills the fields from that source, or disables them when no
  // row is selected.
  connect(lstSources, &QListWidget::currentRowChanged, this, &TMapSourcesPage::ShowSource);
  connect(btnAdd, &QPushButton::clicked, this, &TMapSourcesPage::AddSource);
  connect(btnRemove, &QPushButton::clicked, this, &TMapSourcesPage::RemoveSource);
  // textEdited fires only on typing, not on setText, but the spin boxes and the combo box also
  // signal on programmatic changes, which is why TakeFields checks m_showing.
  for (QLineEdit* edit : {edName, edLocation, edSubdomains, edAttribution})
    connect(edit, &QLineEdit::textEdited, this, &TMapSourcesPage::TakeFields);
  for (QSpinBox* box : {edMinZoom, edMaxZoom, edTileSize})
    connect(box, &QSpinBox::valueChanged, this, &TMapSourcesPage::TakeFields);
  connect(cbKind, &QComboBox::currentIndexChanged, this, &TMapSourcesPage::TakeFields);
}

void TMapSourcesPage::Read(const HStorageLink& settings)
{
  m_sources = ReadUserSources(settings);
  lstSources->clear();
  for (const MapSourceSpec& source : m_sources)
    lstSources->addItem(source.Name);
  // 500 MB when the setting is absent.
  edCacheMB->setValue(settings.ReadInt("Map/CacheMB", 500));
  // ShowSource is also called directly because the row may not change, for example an empty list
  // staying at -1 after clear, and the fields must still be disabled.
  lstSources->setCurrentRow(m_sources.empty() ? -1 : 0);
  ShowSource(lstSources->currentRow());
}

void TMapSourcesPage::Write(const HStorageLink& settings) const
{
  WriteUserSources(settings, m_sources);
  settings.WriteInt("Map/CacheMB", edCacheMB->value());
}

void TMapSourcesPage::ShowSource(int row)
{
  // Row -1 (no selection) or any row past the end disables every field and Remove; the fields keep
  // their last text.
  const bool valid = row >= 0 && row < static_cast<int>(m_sources.size());
  for (QWidget* field : std::initializer_list<QWidget*>{edName, cbKind, edLocation, edSubdomains,
                                                        edMinZoom, edMaxZoom, edTileSize,
                                                        edAttribution, btnRemove})
    field->setEnabled(valid);
  if (!valid)
    return;
  const MapSourceSpec& source = m_sources[row];
  // Without this flag each setter would call TakeFields midway: after setCurrentIndex on cbKind,
  // for example, the selected source would be overwritten with the new name and kind but the
  // previous source's location and levels.
  m_showing = true;
  edName->setText(source.Name);
  // The kind's enum value is used as the combo index, so the items added in the constructor are
  // taken to be in MapSourceKind's order.
  cbKind->setCurrentIndex(static_cast<int>(source.Kind));
  edLocation->setText(source.Location);
  edSubdomains->setText(source.Subdomains);
  edMinZoom->setValue(source.MinZoom);
  edMaxZoom->setValue(source.MaxZoom);
  edTileSize->setValue(source.TileSize);
  edAttribution->setText(source.Attribution);
  m_showing = false;
}

void TMapSourcesPage::TakeFields()
{
  const int row = lstSources->currentRow();
  // Skipped while ShowSource fills the fields and when no source is selected.
  if (m_showing || row < 0 || row >= static_cast<int>(m_sources.size()))
    return;
  // The whole source is rebuilt from all eight fields; the braces fill MapSourceSpec's members in
  // declaration order.
  m_sources[row] = {edName->text(),       static_cast<MapSourceKind>(cbKind->currentIndex()),
                    edLocation->text(),   edSubdomains->text(),
                    edMinZoom->value(),   edMaxZoom->value(),
                    edTileSize->value(),  edAttribution->text()};
  // The list row follows the edited name as it is typed.
  lstSources->item(row)->setText(edName->text());
}

void TMapSourcesPage::AddSource()
{
  MapSourceSpec source;
  // The name comes from the count: with 2 sources the new one is "Map 3". After removing one of 2
  // and adding, "Map 2" can appear twice. The other members keep MapSourceSpec's defaults.
  source.Name = QStringLiteral("Map %1").arg(m_sources.size() + 1);
  m_sources.push_back(source);
  lstSources->addItem(source.Name);
  // Selecting the new row shows it through currentRowChanged.
  lstSources->setCurrentRow(static_cast<int>(m_sources.size()) - 1);
}

void TMapSourcesPage::RemoveSource()
{
  const int row = lstSources->currentRow();
  if (row < 0 || row >= static_cast<int>(m_sources.size()))
    return;
  // Erased at the same position in both, so rows and m_sources stay aligned.
  m_sources.erase(m_sources.begin() + row);
  // takeItem hands the item back to the caller, hence delete; the list then makes a neighbouring
  // row current, or none.
  delete lstSources->takeItem(row);
  // Refills the fields from the row now current, and disables them when the last source is gone.
  ShowSource(lstSources->currentRow());
}
