/*
 * Owns its layout items, deleting them on destruction, and lays them out in Arrange, which
 * heightForWidth calls only to measure and setGeometry calls to place them. sizeHint puts
 * everything on one line and minimumSize keeps only the widest item, giving Qt the bounds between
 * which the height follows the width.
 */
#include "flow_layout.h"

#include <QWidget>

#include <algorithm>

HFlowLayout::HFlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
  setSpacing(spacing);
}

HFlowLayout::~HFlowLayout()
{
  qDeleteAll(m_items);
}

void HFlowLayout::addItem(QLayoutItem* item)
{
  m_items.append(item);
}

int HFlowLayout::count() const
{
  return static_cast<int>(m_items.size());
}

QLayoutItem* HFlowLayout::itemAt(int index) const
{
  // QList::value gives nullptr for an index out of range, as QLayout expects.
  return m_items.value(index);
}

QLayoutItem* HFlowLayout::takeAt(int index)
{
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations HFlowLayout::expandingDirections() const
{
  return {};
}

bool HFlowLayout::hasHeightForWidth() const
{
  return true;
}

int HFlowLayout::heightForWidth(int width) const
{
  return Arrange(QRect(0, 0, width, 0), false);
}

QSize HFlowLayout::sizeHint() const
{
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty())
      continue;
    width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize HFlowLayout::minimumSize() const
{
  QSize size;
  for (const QLayoutItem* item : m_items) {
    if (!item->isEmpty())
      size = size.expandedTo(item->sizeHint());
  }
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void HFlowLayout::setGeometry(const QRect& rect)
{
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int HFlowLayout::Arrange(const QRect& rect, bool place) const
{
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = spacing();
  int top = area.top();
  int first = 0;
  while (first < count()) {
    // A line takes items while they fit, and always its first one.
    int width = 0;
    int height = 0;
    int end = first;
    for (; end < count(); ++end) {
      if (m_items[end]->isEmpty())
        continue;
      const QSize size = m_items[end]->sizeHint();
      // Only an item after the first is refused, so one wider than the area still gets a line of
      // its own.
      if (width > 0 && width + gap + size.width() > area.width())
        break;
      width += (width > 0 ? gap : 0) + size.width();
      height = std::max(height, size.height());
    }
    for (int x = area.left(); place && first < end; ++first) {
      if (m_items[first]->isEmpty())
        continue;
      const QSize size = m_items[first]->sizeHint();
      // Items are centred in the line's height: a 16-pixel item on a 24-pixel line sits 4 pixels
      // down.
      m_items[first]->setGeometry(QRect(QPoint(x, top + (height - size.height()) / 2), size));
      x += size.width() + gap;
    }
    first = end;
    // A line of only hidden items adds neither height nor gap.
    if (height > 0)
      top += height + gap;
  }
  const QMargins margins = contentsMargins();
  // The gap after the last line is taken back; with nothing visible the result is just the
  // margins.
  return std::max(top - gap - area.top(), 0) + margins.top() + margins.bottom();
}
