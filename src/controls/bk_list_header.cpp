/*
 * Builds the header's sections on a private QStandardItemModel with no rows: each section is one
 * model column whose horizontal header data holds its caption and, optionally, its tip, so
 * QHeaderView counts, sizes and paints sections from that model. The sections stay in place, do
 * not react to clicks, and the user can drag their widths down to 4 pixels.
 */
#include "bk_list_header.h"

#include <QStandardItemModel>

namespace {

constexpr int kMinimumSectionWidth = 4;

} // namespace

HBkListHeader::HBkListHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_captions(new QStandardItemModel(0, 0, this))
{
  setModel(m_captions);
  setSectionsMovable(false);
  setSectionsClickable(false);
  setHighlightSections(false);
  setStretchLastSection(false);
  setMinimumSectionSize(kMinimumSectionWidth);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void HBkListHeader::AddSection(const QString& text, int width, const QString& tip)
{
  const int section = m_captions->columnCount();
  // Growing the model by one column makes the header add the section, so the caption, tip and
  // width can then be set on it.
  m_captions->setColumnCount(section + 1);
  m_captions->setHeaderData(section, Qt::Horizontal, text);
  if (!tip.isEmpty())
    m_captions->setHeaderData(section, Qt::Horizontal, tip, Qt::ToolTipRole);
  resizeSection(section, width);
}

void HBkListHeader::ClearSections()
{
  m_captions->setColumnCount(0);
}

QString HBkListHeader::SectionText(int section) const
{
  return m_captions->headerData(section, Qt::Horizontal).toString();
}
