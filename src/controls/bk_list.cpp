/*
 * Shows a scrollable list of equal-height rows on QAbstractScrollArea: either its own strings or,
 * in virtual mode, a row count kept in m_rowCount from OnGetCount or SetItemsCount. The vertical
 * scroll bar's value is the top row, so ItemAtPos, ItemRect and ScrollIntoView work from TopIndex
 * and m_itemHeight. An optional QHeaderView gives the columns and moves with the horizontal bar.
 * Selection is the current row m_itemIndex plus, with bkoMultiSelect, m_selection and an anchor
 * for Shift ranges; ChangeSelection repaints the old and new current rows and fires OnClick.
 * Setters that change the row layout call UpdateScrollBars before repainting. LockRedraw and
 * UnlockRedraw count, so they are called in pairs around batched changes.
 */
#include "bk_list.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kHorizontalStep = 20;

QPoint CursorIn(const QWidget* widget)
{
  return widget->mapFromGlobal(QCursor::pos());
}

} // namespace

HCustomBkList::HCustomBkList(QWidget* parent) : QAbstractScrollArea(parent)
{
  setFocusPolicy(Qt::StrongFocus);
  // Qt skips clearing the viewport before each paint. Mouse tracking makes mouseMoveEvent arrive
  // without a button held.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  setFrameStyle(QFrame::NoFrame);
  // The ranges are set at once, so the empty list starts with both scroll bars at 0.
  UpdateScrollBars();
}

HCustomBkList::~HCustomBkList()
{
  // The lambdas from ConnectHeader capture this; disconnecting here keeps a header signal from
  // reaching the list while it is being destroyed.
  if (m_header)
    disconnect(m_header, nullptr, this, nullptr);
}

// --- properties ---

void HCustomBkList::SetBkColor(TColor color)
{
  // Like every setter here, an unchanged value returns without a repaint.
  if (m_bkColor == color)
    return;
  m_bkColor = color;
  viewport()->update();
}

void HCustomBkList::SetHighlightColor(TColor color)
{
  if (m_highlightColor == color)
    return;
  m_highlightColor = color;
  viewport()->update();
}

void HCustomBkList::SetHighlightTextColor(TColor color)
{
  if (m_highlightTextColor == color)
    return;
  m_highlightTextColor = color;
  viewport()->update();
}

void HCustomBkList::SetBlendDraw(bool blend)
{
  if (m_blendDraw == blend)
    return;
  m_blendDraw = blend;
  viewport()->update();
}

void HCustomBkList::SetBackground(const QPixmap& background)
{
  m_background = background;
  viewport()->update();
}

void HCustomBkList::SetGridColor(TColor color)
{
  if (m_gridColor == color)
    return;
  m_gridColor = color;
  viewport()->update();
}

void HCustomBkList::SetRowGrid(GridStyle style)
{
  if (m_rowGrid == style)
    return;
  m_rowGrid = style;
  viewport()->update();
}

void HCustomBkList::SetColGrid(GridStyle style)
{
  if (m_colGrid == style)
    return;
  m_colGrid = style;
  viewport()->update();
}

void HCustomBkList::SetItemHeight(int height)
{
  // Kept at 1 or more because PageRows and ItemAtPos divide by it.
  height = std::max(1, height);
  if (m_itemHeight == height)
    return;
  m_itemHeight = height;
  UpdateScrollBars();
  viewport()->update();
}

void HCustomBkList::SetSectionDelimiters(const QString& delimiters)
{
  if (m_sectionDelimiters == delimiters)
    return;
  m_sectionDelimiters = delimiters;
  viewport()->update();
}

void HCustomBkList::SetOptions(HBkListOptions options)
{
  if (m_options == options)
    return;
  // Read before m_options changes, since IsVirtual looks at the options. A list that turns virtual
  // takes its row count from GetItemsCount, so from OnGetCount or the count last set.
  const bool becameVirtual = options.Contains(bkoVirtual) && !IsVirtual();
  m_options = options;
  if (becameVirtual)
    m_rowCount = std::max(0, GetItemsCount());
  Rebuild();
}

void HCustomBkList::SetHeader(QHeaderView* header)
{
  if (m_header)
    disconnect(m_header, nullptr, this, nullptr);
  m_header = header;
  ConnectHeader();
  UpdateScrollBars();
  viewport()->update();
}

// Every change of the header's sections moves the cells: re-read the layout and repaint.
void HCustomBkList::ConnectHeader()
{
  if (!Header())
    return;
  const auto relayout = [this] {
    UpdateScrollBars();
    viewport()->update();
  };
  connect(Header(), &QHeaderView::sectionResized, this, relayout);
  connect(Header(), &QHeaderView::sectionMoved, this, relayout);
  connect(Header(), &QHeaderView::sectionCountChanged, this, relayout);
  connect(Header(), &QHeaderView::geometriesChanged, this, relayout);
  connect(m_header, &QObject::destroyed, this, relayout);
  // The new header starts at the current horizontal scroll position.
  Header()->setOffset(horizontalScrollBar()->value());
}

// --- count and selection ---

int HCustomBkList::GetItemsCount() const
{
  if (!IsVirtual())
    return static_cast<int>(m_items.size());
  // Without OnGetCount, a virtual list reports the count last given to SetItemsCount; the callback
  // takes a non-const list, hence the cast.
  return OnGetCount ? OnGetCount(const_cast<HCustomBkList*>(this)) : m_cachedCount;
}

void HCustomBkList::SetItemsCount(int count)
{
  if (count == GetItemsCount() && !IsVirtual()) {
    viewport()->update();
    return;
  }
  const int before = RowCount();
  // Rows added at the end leave the rows drawn as they are: only the new ones in view are
  // painted, which keeps a list that grows while it is watched cheap.
  const bool growing = IsVirtual() && count > before;
  if (!growing)
    LockRedraw();
  // The top row is saved because the new range can clamp the scroll value; restoring it keeps the
  // view where it was, within the new range.
  const int top = TopIndex();
  m_cachedCount = std::max(0, count);
  if (IsVirtual())
    m_rowCount = std::max(0, GetItemsCount());
  UpdateScrollBars();
  KeepSelectionWithin(RowCount());
  SetTopIndex(top);
  if (growing)
    viewport()->update(0, (before - TopIndex()) * m_itemHeight, viewport()->width(), viewport()->height());
  else
    UnlockRedraw();
}

int HCustomBkList::RowCount() const
{
  return IsVirtual() ? m_rowCount : static_cast<int>(m_items.size());
}

int HCustomBkList::ItemIndex() const
{
  return RowCount() == 0 ? -1 : m_itemIndex;
}

void HCustomBkList::SetItemIndex(int index)
{
  // -1 clears the current row; any other index outside the rows is ignored.
  if (index != -1 && (index < 0 || index >= RowCount()))
    return;
  if (m_options.Contains(bkoMultiSelect)) {
    m_anchorIndex = index;
    m_selection.SelectOnly(index, index);
    viewport()->update();
  }
  MoveItemIndex(index);
}

void HCustomBkList::MoveItemIndex(int index)
{
  if (index != m_itemIndex)
    ChangeSelection(index);
  // Scrolled even when the index has not changed; -1 scrolls nothing.
  ScrollIntoView(index);
}

void HCustomBkList::SelectWith(int index, Qt::KeyboardModifiers modifiers)
{
  // Plain selection applies when the list is single-select, the index is out of range, or neither
  // Shift nor Ctrl is held.
  if (!m_options.Contains(bkoMultiSelect) || index < 0 || index >= RowCount() ||
      !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
    SetItemIndex(index);
    return;
  }
  if (modifiers & Qt::ShiftModifier) {
    // Shift selects from the anchor and leaves the anchor where it is, so repeated Shift+Down
    // grows one range. Ctrl toggles the row and makes it the anchor.
    m_selection.SelectOnly(m_anchorIndex < 0 ? index : m_anchorIndex, index);
  } else {
    m_selection.Toggle(index);
    m_anchorIndex = index;
  }
  viewport()->update();
  MoveItemIndex(index);
}

std::vector<HRowSelection::Run> HCustomBkList::SelectedRuns() const
{
  if (m_options.Contains(bkoMultiSelect))
    return m_selection.Runs();
  if (ItemIndex() < 0)
    return {};
  return {{ItemIndex(), ItemIndex()}};
}

bool HCustomBkList::IsSelected(int index) const
{
  return m_options.Contains(bkoMultiSelect) ? m_selection.Contains(index) : index == ItemIndex();
}

void HCustomBkList::ChangeSelection(int index)
{
  const int old = m_itemIndex;
  m_itemIndex = index;
  // old may be -1, which ItemRect turns into an empty rectangle, so nothing is drawn for it.
  RedrawItem(old, -1);
  RedrawItem(index, -1);
  // Fires on every call, whether from keys, the mouse, code or KeepSelectionWithin, including a
  // change to -1.
  if (OnClick)
    OnClick(this);
}

void HCustomBkList::KeepSelectionWithin(int count)
{
  m_selection.KeepBelow(count);
  // Rows at count or beyond no longer exist: the anchor is dropped and the current row cleared,
  // which fires OnClick.
  if (m_anchorIndex >= count)
    m_anchorIndex = -1;
  if (m_itemIndex >= count)
    ChangeSelection(-1);
}

// --- geometry ---

int HCustomBkList::TopIndex() const
{
  // The vertical scroll bar counts rows with single step 1, so its value is the index of the top
  // row.
  return verticalScrollBar()->value();
}

void HCustomBkList::SetTopIndex(int index)
{
  verticalScrollBar()->setValue(index);
}

bool HCustomBkList::ShowsLastItem() const
{
  // Also true when every row fits, as the maximum is then 0.
  return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void HCustomBkList::ScrollToEnd()
{
  SetTopIndex(verticalScrollBar()->maximum());
}

int HCustomBkList::PageRows() const
{
  return std::max(1, viewport()->height() / m_itemHeight);
}

void HCustomBkList::UpdateScrollBars()
{
  const int page = PageRows();
  QScrollBar* rows = verticalScrollBar();
  // With 100 rows and a page of 20 the range is 0 to 80, so the last page ends at row 99.
  rows->setRange(0, std::max(0, RowCount() - page));
  rows->setPageStep(page);
  rows->setSingleStep(1);
  // Sections wider than the list scroll sideways, the header with them.
  const int width = viewport()->width();
  // The header's length is the width of all its sections together.
  const int contentWidth = HasCells() ? Header()->length() : 0;
  QScrollBar* columns = horizontalScrollBar();
  columns->setRange(0, std::max(0, contentWidth - width));
  columns->setPageStep(std::max(1, width));
  columns->setSingleStep(kHorizontalStep);
}

void HCustomBkList::ScrollIntoView(int index)
{
  if (index < 0)
    return;
  const int top = TopIndex();
  if (index < top)
    SetTopIndex(index);
  else if (index >= top + PageRows())
    SetTopIndex(index - PageRows() + 1);
}

int HCustomBkList::ItemAtPos(QPoint point) const
{
  if (point.x() < 0 || point.y() < 0 || point.x() >= viewport()->width())
    return -1;
  // A point below the last row gives an index at or past RowCount, and so -1.
  const int index = TopIndex() + point.y() / m_itemHeight;
  return index < RowCount() ? index : -1;
}

MyRect HCustomBkList::ItemRect(int index) const
{
  const int top = TopIndex();
  if (index < top || index >= RowCount())
    return {};
  const int y = (index - top) * m_itemHeight;
  if (y >= viewport()->height())
    return {};
  return {0, y, viewport()->width(), y + m_itemHeight};
}

bool HCustomBkList::HasCells() const
{
  return Header() && Header()->count() > 0;
}

int HCustomBkList::SectionAtX(int x) const
{
  if (!Header())
    return -1;
  // Starting at minus the offset puts x in viewport terms. Sections go in visual order with hidden
  // ones skipped, and a boundary belongs to the left section. With sizes 50 and 80 and no offset,
  // x 50 is the first, 51 the second, and 131 none.
  int right = -Header()->offset();
  for (int visual = 0; visual < Header()->count(); ++visual) {
    const int section = Header()->logicalIndex(visual);
    if (Header()->isSectionHidden(section))
      continue;
    right += Header()->sectionSize(section);
    if (x <= right)
      return section;
  }
  return -1;
}

TOwnerDrawState HCustomBkList::StateOf(int index) const
{
  const bool selected = index == m_itemIndex || (m_options.Contains(bkoMultiSelect) &&
                                                 m_selection.Contains(index));
  if (!selected)
    return 0;
  // Only the current row gets odFocused, and only while the list has focus.
  return odSelected | (index == m_itemIndex && hasFocus() ? odFocused : 0);
}

// --- painting on request ---

void HCustomBkList::RedrawItem(int index, int section)
{
  const MyRect item = ItemRect(index);
  if (item.IsEmpty())
    return;
  QRect area = item.ToQRect();
  // A valid section narrows the area to that cell, clipped to the viewport's width; otherwise the
  // whole row is repainted.
  if (section >= 0 && HasCells() && section < Header()->count()) {
    const int left = Header()->sectionViewportPosition(section);
    int right = std::min(left + Header()->sectionSize(section), viewport()->width());
    if (m_options.Contains(bkoColLines))
      --right;
    area = QRect(left, item.Top, std::max(0, right - left), item.Height());
  }
  viewport()->update(area);
}

void HCustomBkList::LockRedraw()
{
  // Locks nest: only the first disables viewport updates, and only the last unlock enables them
  // and repaints everything. An unlock with no lock is ignored.
  if (m_redrawLockCount++ == 0)
    viewport()->setUpdatesEnabled(false);
}

void HCustomBkList::UnlockRedraw()
{
  if (m_redrawLockCount == 0 || --m_redrawLockCount > 0)
    return;
  viewport()->setUpdatesEnabled(true);
  viewport()->update();
}

void HCustomBkList::Rebuild()
{
  UpdateScrollBars();
  KeepSelectionWithin(RowCount());
  viewport()->update();
}

// --- lines of a list that is not virtual ---

int HCustomBkList::AddItem(const QString& text)
{
  const int top = TopIndex();
  m_items.append(text);
  UpdateScrollBars();
  SetTopIndex(top);
  viewport()->update();
  return static_cast<int>(m_items.size()) - 1;
}

void HCustomBkList::DeleteItem(int index)
{
  const int count = static_cast<int>(m_items.size());
  if (index < 0 || index >= count)
    return;
  m_items.removeAt(index);
  // The current index follows its row down when a line above it goes. Deleting the current line
  // clears the index directly, without OnClick.
  if (index < m_itemIndex)
    --m_itemIndex;
  else if (index == m_itemIndex)
    m_itemIndex = -1;
  UpdateScrollBars();
  viewport()->update();
}

void HCustomBkList::ClearItems()
{
  m_items.clear();
  m_itemIndex = -1;
  m_anchorIndex = -1;
  m_selection.Clear();
  UpdateScrollBars();
  viewport()->update();
}

// --- input ---

// The keys handled here and the scroll area's Left and Right are the ones kBkListKeys
// (bk_list_keys.h) lists for the shortcuts dialog.
void HCustomBkList::keyPressEvent(QKeyEvent* event)
{
  const int count = RowCount();
  const int current = m_itemIndex;
  // A page moves one row less than fits, so one row stays in view, and always at least 1.
  const int page = std::max(1, PageRows() - 1);
  int target;
  switch (event->key()) {
  case Qt::Key_Up:
    target = current - 1;
    break;
  case Qt::Key_Down:
    target = current + 1;
    break;
  case Qt::Key_PageUp:
    target = current - page;
    break;
  case Qt::Key_PageDown:
    target = current + page;
    break;
  case Qt::Key_Home:
    target = 0;
    break;
  case Qt::Key_End:
    target = count - 1;
    break;
  default:
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // With no current row, any key lands on row 0; other targets clamp to the rows. With 10 rows,
  // current 7 and 5 rows per page, PageDown moves 4 to 11, clamped to 9. Only Shift is passed on,
  // so Ctrl moves like a plain key.
  if (count > 0)
    SelectWith(std::clamp(current < 0 ? 0 : target, 0, count - 1),
               event->modifiers() & Qt::ShiftModifier);
}

void HCustomBkList::mousePressEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  // The section hook runs only when there is a current row and is given that row, not the one
  // clicked; setting processed skips the default selection.
  if (Header() && OnSectionMouseDown && ItemIndex() >= 0) {
    bool processed = false;
    OnSectionMouseDown(this, ItemIndex(), event->button(), event->modifiers(),
                       SectionAtX(point.x()), point.x(), point.y(), processed);
    if (processed)
      return;
  }
  // The right button selects too, so that a context menu acts on the row it was opened on;
  // on a selected row it keeps the selection the menu is meant for.
  if (event->button() == Qt::LeftButton)
    SelectItemAt(point, event->modifiers(), false);
  else if (event->button() == Qt::RightButton)
    SelectItemAt(point, Qt::NoModifier, true);
  event->accept();
}

// The second press of a double click selects like the first, then the owner hears of it.
void HCustomBkList::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  SelectItemAt(event->position().toPoint(), Qt::NoModifier, false);
  if (OnDblClick)
    OnDblClick(this);
  event->accept();
}

void HCustomBkList::mouseReleaseEvent(QMouseEvent* event)
{
  // Releases are accepted so they are not passed on to the parent widget.
  event->accept();
}

void HCustomBkList::SelectItemAt(QPoint point, Qt::KeyboardModifiers modifiers, bool keepSelected)
{
  const int index = ItemAtPos(point);
  if (index < 0)
    return;
  // On an already selected row only the current row moves, which keeps a multi-selection intact.
  if (keepSelected && IsSelected(index))
    MoveItemIndex(index);
  else
    SelectWith(index, modifiers);
}

void HCustomBkList::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint point = event->position().toPoint();
  // The row under the cursor is passed on, but DoItemMouseMove does not use it.
  DoItemMouseMove(event->modifiers(), point.x(), point.y(), ItemAtPos(point));
  QAbstractScrollArea::mouseMoveEvent(event);
}

void HCustomBkList::enterEvent(QEnterEvent* event)
{
  // The enter event's position is in the list's own coordinates and is mapped to the viewport's.
  const QPoint point = viewport()->mapFrom(this, event->position().toPoint());
  DoMouseEnter(event->modifiers(), point.x(), point.y());
  QAbstractScrollArea::enterEvent(event);
}

void HCustomBkList::leaveEvent(QEvent* event)
{
  // A leave event carries no position, so the cursor and the modifiers are read from the global
  // state.
  const QPoint point = CursorIn(viewport());
  DoMouseLeave(QGuiApplication::keyboardModifiers(), point.x(), point.y());
  QAbstractScrollArea::leaveEvent(event);
}

void HCustomBkList::DoItemMouseMove(Qt::KeyboardModifiers shift, int x, int y, int /*index*/)
{
  if (OnMouseMove)
    OnMouseMove(this, shift, x, y);
}

void HCustomBkList::DoMouseEnter(Qt::KeyboardModifiers shift, int x, int y)
{
  if (OnMouseEnter)
    OnMouseEnter(this, shift, x, y);
}

void HCustomBkList::DoMouseLeave(Qt::KeyboardModifiers shift, int x, int y)
{
  if (OnMouseLeave)
    OnMouseLeave(this, shift, x, y);
}

// --- widget events ---

void HCustomBkList::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  // A new size changes the rows per page and the visible width, and both feed the ranges.
  UpdateScrollBars();
}

void HCustomBkList::scrollContentsBy(int dx, int dy)
{
  // The header follows the horizontal scroll bar so its sections stay over their cells.
  if (Header())
    Header()->setOffset(horizontalScrollBar()->value());
  // Rows scrolled by less than a page are moved as drawn and only the rows brought in are
  // painted: a table that follows a growing track paints one row per new record.
  if (dx == 0 && dy != 0 && std::abs(dy) < PageRows())
    viewport()->scroll(0, dy * m_itemHeight);
  else
    viewport()->update();
}

void HCustomBkList::changeEvent(QEvent* event)
{
  // Drawing depends on the enabled state and the palette, so either change repaints.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
    viewport()->update();
  QAbstractScrollArea::changeEvent(event);
}
