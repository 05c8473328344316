/*
 * A modal dialog that edits a list of field numbers. The top list shows the working copy m_chosen;
 * the bottom one lists every catalogue field, filled when the program shows the dialog. Both lists
 * are virtual and hold only a count. One draw callback picks the array by the list's tag and
 * writes the field's name or description per section. Add, Del, Up and Down change m_chosen and
 * then the top list's count or selection. Execute copies the columns in before exec and back out
 * only on Ok, which also stores the placement.
 */
#include "cfg_cols_form.h"

#include "settings_dialog.h"

#include "controls/bk_list_header.h"

#include "controls/window_placement.h"
#include "config/storage_link.h"
#include "gps/field_catalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 17;
constexpr int kItemHeight = 16;
constexpr int kChosenListHeight = 158;
constexpr int kSplitterWidth = 5;
constexpr int kButtonBarHeight = 32;
constexpr int kButtonWidth = 71;
constexpr int kButtonHeight = 22;
constexpr int kCloseWidth = 111;
constexpr int kCloseHeight = 30;
constexpr int kNameWidth = 150;
constexpr int kDescriptionWidth = 500;
// Tags let the shared draw callback tell the two lists apart.
constexpr int kChosenTag = 1;
constexpr int kAllFieldsTag = 0;
constexpr const char* kPlacementKey = "CfgColWindow";

HBkListHeader* NewFieldHeader(QWidget* parent)
{
  auto* header = new HBkListHeader(parent);
  // At least 17 px, taller when the style's hint asks for it.
  header->setFixedHeight(std::max(kHeaderHeight, header->sizeHint().height()));
  header->AddSection("Name", kNameWidth);
  header->AddSection("Description", kDescriptionWidth);
  return header;
}

QToolButton* NewButton(const char* caption, QWidget* parent)
{
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setFixedSize(kButtonWidth, kButtonHeight);
  return button;
}

QVBoxLayout* NewColumn(QWidget* part)
{
  auto* layout = new QVBoxLayout(part);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

} // namespace

TCfgColsForm::TCfgColsForm(const HStorageLink& settings, QWidget* parent)
    : QDialog(parent, kSettingsDialogFlags), m_settings(settings)
{
  splitter = new QSplitter(Qt::Vertical, this);
  splitter->setHandleWidth(kSplitterWidth);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(NewChosenPart());
  splitter->addWidget(NewAllFieldsPart());
  splitter->setStretchFactor(1, 1);
  // The top part gets its header plus room for the chosen rows; the bottom, with stretch factor 1,
  // takes the rest.
  splitter->setSizes(
      {HeaderControl1->height() + kChosenListHeight, kSettingsDialogSize.height()});

  const OkCancelButtons buttons = SetUpSettingsDialog(*this, "Cols configuration...", splitter);
  btnOk = buttons.ok;
  btnCancel = buttons.cancel;
  btnOk->setFixedSize(kCloseWidth, kCloseHeight);
  btnCancel->setFixedSize(kCloseWidth, kCloseHeight);
  connect(btnOk, &QPushButton::clicked, this, &TCfgColsForm::btnOKClick);

  // Read from the same sub-item btnOKClick writes, so a cancelled dialog leaves the last Ok'd
  // placement.
  RestoreFormPlacement(m_settings.SubItem(kPlacementKey), this);
}

QWidget* TCfgColsForm::NewChosenPart()
{
  auto* part = new QWidget(this);
  HeaderControl1 = NewFieldHeader(part);
  list = NewFieldList(kChosenTag, HeaderControl1, part);
  // A double click removes in the top list and adds from the bottom one.
  list->OnDblClick = [this](HCustomBkList*) { btnDelClick(); };
  QVBoxLayout* layout = NewColumn(part);
  layout->addWidget(HeaderControl1);
  layout->addWidget(list, 1);
  return part;
}

QWidget* TCfgColsForm::NewAllFieldsPart()
{
  auto* part = new QWidget(this);
  auto* buttonBar = new QFrame(part);
  buttonBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  buttonBar->setFixedHeight(kButtonBarHeight);
  btnAdd = NewButton("&Add", buttonBar);
  btnDel = NewButton("&Del", buttonBar);
  btnUp = NewButton("&Up", buttonBar);
  btnDn = NewButton("Dow&n", buttonBar);
  connect(btnAdd, &QToolButton::clicked, this, &TCfgColsForm::btnAddClick);
  connect(btnDel, &QToolButton::clicked, this, &TCfgColsForm::btnDelClick);
  connect(btnUp, &QToolButton::clicked, this, &TCfgColsForm::btnUpClick);
  connect(btnDn, &QToolButton::clicked, this, &TCfgColsForm::btnDnClick);
  auto* buttons = new QHBoxLayout(buttonBar);
  buttons->setContentsMargins(4, 4, 4, 4);
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDel);
  buttons->addStretch();
  buttons->addWidget(btnUp);
  buttons->addWidget(btnDn);

  HeaderControl2 = NewFieldHeader(part);
  listAll = NewFieldList(kAllFieldsTag, HeaderControl2, part);
  listAll->OnDblClick = [this](HCustomBkList*) { btnAddClick(); };
  QVBoxLayout* layout = NewColumn(part);
  layout->addWidget(buttonBar);
  layout->addWidget(HeaderControl2);
  layout->addWidget(listAll, 1);
  return part;
}

HBkList* TCfgColsForm::NewFieldList(int tag, HBkListHeader* header, QWidget* parent)
{
  auto* fields = new HBkList(parent);
  fields->SetTag(tag);
  fields->SetHeader(header);
  // At least 16 px, growing with the font's height plus 2.
  fields->SetItemHeight(std::max(kItemHeight, fields->fontMetrics().height() + 2));
  fields->SetBkColor(clWindow);
  fields->SetOptions({bkoVirtual, bkoColLines, bkoRowLines, bkoShowSelection});
  // Both lists draw through this callback.
  fields->OnDrawItemSection = [this](HCustomBkList* sender, HCanvas& dc, int index, int section,
                                     const MyRect& rect, TOwnerDrawState state) {
    return listDrawItemSection(sender, dc, index, section, rect, state);
  };
  return fields;
}

bool TCfgColsForm::Execute(const HStorageLink& settings, QWidget* owner, GPSColArray& columns)
{
  TCfgColsForm form(settings, owner);
  form.m_chosen = columns;
  // The dialog edits a copy; columns stay untouched unless the dialog ends with Ok.
  if (form.exec() != QDialog::Accepted)
    return false;
  columns = form.m_chosen;
  return true;
}

void TCfgColsForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Shows from the window system, such as restoring from minimised, are ignored. Only the
  // program's own show refills the lists.
  if (event->spontaneous())
    return;
  list->SetItemsCount(m_chosen.GetCount());
  // Cleared first so a second show does not list every field twice.
  m_allFields.Clear();
  for (int field = 0; field < FieldCount(); ++field)
    m_allFields.Append(field);
  listAll->SetItemsCount(m_allFields.GetCount());
}

bool TCfgColsForm::listDrawItemSection(HCustomBkList* sender, HCanvas& dc, int index, int section,
                                       const MyRect& rect, TOwnerDrawState /*state*/)
{
  const GPSColArray& fields = sender->Tag() == kChosenTag ? m_chosen : m_allFields;
  // An index outside the array draws nothing.
  const int* field = fields.At(index);
  if (field == nullptr)
    return true;
  // Section 0 is the name, 1 the description; any other section stays empty.
  const char* text = section == 0   ? FieldName(*field)
                     : section == 1 ? FieldDescription(*field)
                                    : "";
  DrawCellText(dc, CellTextBox(rect), Qt::AlignLeft, QString::fromUtf8(text));
  return true;
}

void TCfgColsForm::btnAddClick()
{
  const int* field = m_allFields.At(listAll->ItemIndex());
  // Nothing happens without a bottom selection or for a field already chosen, so no field appears
  // twice.
  if (field == nullptr || m_chosen.Contains(*field))
    return;
  const int selected = list->ItemIndex();
  // With 3 chosen and row 1 selected, the field goes to row 2 and becomes the selection; with no
  // selection it is appended.
  const int position = selected < 0 ? m_chosen.GetCount() : selected + 1;
  m_chosen.InsertAt(position, *field);
  list->SetItemsCount(m_chosen.GetCount());
  list->SetItemIndex(position);
}

void TCfgColsForm::btnDelClick()
{
  const int selected = list->ItemIndex();
  if (selected < 0)
    return;
  m_chosen.DeleteAt(selected);
  list->SetItemsCount(m_chosen.GetCount());
}

void TCfgColsForm::btnUpClick()
{
  ExchangeSelected(-1);
}

void TCfgColsForm::btnDnClick()
{
  ExchangeSelected(1);
}

// Exchanges the selected column with its neighbour and keeps it selected.
void TCfgColsForm::ExchangeSelected(int offset)
{
  const int selected = list->ItemIndex();
  const int target = selected + offset;
  // Up at the first row or Down at the last does nothing. With 4 columns and row 3 selected, Down
  // gives target 4 ≥ 4.
  if (selected < 0 || target < 0 || target >= m_chosen.GetCount())
    return;
  m_chosen.Swap(selected, target);
  list->SetItemIndex(target);
  // The count is unchanged, so the rows are repainted by hand to show the swap.
  list->viewport()->update();
}

void TCfgColsForm::btnOKClick()
{
  // The placement is saved only on Ok.
  SaveFormPlacement(m_settings.SubItem(kPlacementKey), this);
  accept();
}
