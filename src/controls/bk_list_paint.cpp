// Painting of HCustomBkList: only the rows that meet the dirty rectangle are painted, each item
// as its grid lines, its background and text or its cells, and the selection frame.

#include "bk_list.h"

#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

// With n = 2 BlendColor gives the rounded average: a background channel of 255 and a highlight
// channel of 0 give (0 + 255 + 1) / 2 = 128.
constexpr int kBlendAverage = 2;
// With n = 8 the highlight dominates: the same channels give (7 * 0 + 255 + 4) / 8 = 32, a darker
// frame around the lighter fill.
constexpr int kBlendFrame = 8;

// Returns the colour with red in the low byte; a system colour is first resolved to its RGB value,
// and any other colour only loses its top byte.
TColor PlainColor(TColor color)
{
  if ((color & kSystemColor) == 0)
    return color & 0xFFFFFF;
  const QColor resolved = ColorToQColor(color);
  return TColor(resolved.red()) | TColor(resolved.green()) << 8 | TColor(resolved.blue()) << 16;
}

Qt::PenStyle QtPenStyle(HCustomBkList::GridStyle style)
{
  switch (style) {
  case HCustomBkList::psDash:
    return Qt::DashLine;
  case HCustomBkList::psDot:
    return Qt::DotLine;
  case HCustomBkList::psDashDot:
    return Qt::DashDotLine;
  case HCustomBkList::psDashDotDot:
    return Qt::DashDotDotLine;
  case HCustomBkList::psClear:
    return Qt::NoPen;
  default:
    return Qt::SolidLine;
  }
}

// Always gives a remainder from 0 to divisor - 1, even for negative values: Modulo(-5, 3) is (-2 +
// 3) % 3 = 1.
int Modulo(int value, int divisor)
{
  return (value % divisor + divisor) % divisor;
}

} // namespace

TColor BlendColor(TColor c1, TColor c2, int n)
{
  // Any n below 1 counts as no mixing at all.
  if (n <= 0)
    return c1;
  if (n >= 9)
    return c2;
  const TColor a = PlainColor(c1);
  const TColor b = PlainColor(c2);
  TColor mixed = 0;
  for (int shift : {0, 8, 16}) {
    const int ca = int(a >> shift & 0xFF);
    const int cb = int(b >> shift & 0xFF);
    // (n + 1) / 2 rounds the division: with n = 3, ca = 0 and cb = 255, the channel is (510 + 0 +
    // 2) / 3 = 170.
    const int channel = ((n - 1) * cb + ca + (n + 1) / 2) / n;
    // With n = 1 the channel is ca + 1, which is 256 for ca = 255; the clamp keeps it inside its
    // byte.
    mixed |= TColor(std::min(channel, 0xFF)) << shift;
  }
  return mixed;
}

QString SectionText(const QString& text, const QString& delimiters, int section)
{
  int cell = 0;
  qsizetype start = 0;
  // The loop runs one step past the last character so that the end of the text closes the last
  // cell. For "a;b" and section 1, the ';' closes cell 0 and sets start to 2, and the end then
  // returns "b". Adjacent delimiters give an empty cell.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !delimiters.contains(text[i]))
      continue;
    if (cell == section)
      return text.mid(start, i - start);
    ++cell;
    start = i + 1;
  }
  return {};
}

void DrawCellText(HCanvas& canvas, const MyRect& box, Qt::Alignment alignment, const QString& text)
{
  if (text.isEmpty() || box.IsEmpty())
    return;
  QPainter& painter = canvas.Painter();
  // The clip is intersected with the one already set and restored afterwards, so it cannot affect
  // the cells drawn later.
  painter.save();
  painter.setClipRect(box.ToQRect(), Qt::IntersectClip);
  canvas.DrawText(box, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
  painter.restore();
}

void HCustomBkList::paintEvent(QPaintEvent* event)
{
  QPainter painter(viewport());
  HCanvas canvas(painter);
  const QRect dirty = event->rect();
  const int width = viewport()->width();
  const int height = viewport()->height();
  // The row in which the dirty area starts: with 16-pixel items and a dirty top of 40, first is 2,
  // and painting starts at y = 32 with item TopIndex() + 2.
  const int first = std::max(0, dirty.top() / m_itemHeight);
  int index = TopIndex() + first;
  int y = first * m_itemHeight;
  // Painting stops at the last item, at the bottom of the viewport or below the dirty area,
  // whichever comes first.
  for (; index < RowCount() && y < height && y <= dirty.bottom(); ++index, y += m_itemHeight)
    PaintItem(canvas, index, {0, y, width, y + m_itemHeight}, StateOf(index));
  // Below the last item.
  if (index >= RowCount() && y < height)
    FillItemBackground(canvas, {0, y, width, height}, false);
}

void HCustomBkList::PaintItem(HCanvas& canvas, int index, MyRect rect, TOwnerDrawState state)
{
  // DrawItemGrid takes the row line off rect, but the selection frame and the focus rectangle
  // still cover the whole row, grid line included.
  const MyRect full = rect;
  const HPenSaver pen(canvas);
  const HBrushSaver brush(canvas);
  const HFontSaver font(canvas);
  const bool selected = (state & odSelected) != 0;
  canvas.Font().SetColor(ItemTextColor(selected, canvas.Font().Color()));
  // The brush colour is set before any drawing, because the grid line's gaps and a selected
  // background are both filled with this brush.
  canvas.Brush().SetColor(selected && ShowsSelection() ? MixedColor(m_highlightColor, kBlendAverage)
                                                       : m_bkColor);
  DrawItemGrid(canvas, rect);
  if (HasCells()) {
    DrawCells(canvas, index, state, rect);
  } else {
    DoDrawItemBk(canvas, index, state, rect);
    DoDrawItem(canvas, index, state, rect);
  }
  // The frame uses the strong mix (8 parts), so it stands out from the averaged fill.
  if (selected)
    FrameRectColor(canvas, full, MixedColor(m_highlightColor, kBlendFrame));
  if ((state & odFocused) != 0)
    DrawFocusRect(canvas, full);
}

TColor HCustomBkList::ItemTextColor(bool selected, TColor normal) const
{
  if (!isEnabled())
    return clGrayText;
  // A blended selection is about as light as the background, where the highlight text colour
  // (made for the pure highlight) would hardly show: the text keeps its own colour there.
  return selected && !(m_blendDraw && ShowsSelection()) ? m_highlightTextColor : normal;
}

TColor HCustomBkList::MixedColor(TColor color, int parts) const
{
  return m_blendDraw ? BlendColor(m_bkColor, color, parts) : color;
}

// The line under the item; the item's rectangle loses that pixel row.
void HCustomBkList::DrawItemGrid(HCanvas& canvas, MyRect& rect)
{
  if (!m_options.Contains(bkoRowLines))
    return;
  // The strip is the item's last pixel row.
  DrawGridLine(canvas, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, m_rowGrid);
  --rect.Bottom;
}

// A one-pixel strip: a horizontal line when one pixel high, else a vertical one.
void HCustomBkList::DrawGridLine(HCanvas& canvas, const MyRect& strip, GridStyle style)
{
  if (strip.IsEmpty())
    return;
  if (style == psInsideFrame) {
    // The pattern tiles from the painter's origin, so the dots line up from one row to the next.
    canvas.Painter().fillRect(strip.ToQRect(), GridBrush());
    return;
  }
  // The gaps of a broken line take the item's colour, as on an opaque background.
  canvas.FillRect(strip);
  canvas.Pen().SetStyle(QtPenStyle(style));
  const TColor color = MixedColor(m_gridColor, kBlendAverage);
  if (strip.Height() == 1)
    DrawLine(canvas, strip.Left, strip.Top, strip.Right, strip.Top, color);
  else
    DrawLine(canvas, strip.Left, strip.Top, strip.Left, strip.Bottom, color);
  // The solid pen is restored for anything drawn after the grid.
  canvas.Pen().SetStyle(Qt::SolidLine);
}

// The diagonal dotted 3x3 pattern of grid and background pixels, aligned to the list's origin.
const QBrush& HCustomBkList::GridBrush()
{
  const QColor grid = ColorToQColor(m_gridColor);
  const QColor back = ColorToQColor(m_bkColor);
  // The pattern is rebuilt only on first use or when the grid or background colour has changed
  // since the last build.
  if (m_gridBrush.style() == Qt::NoBrush || m_gridBrushColors[0] != grid ||
      m_gridBrushColors[1] != back) {
    QImage pattern(3, 3, QImage::Format_RGB32);
    pattern.fill(back);
    for (int i = 0; i < 3; ++i)
      pattern.setPixelColor(i, i, grid);
    m_gridBrush = QBrush(pattern);
    m_gridBrushColors[0] = grid;
    m_gridBrushColors[1] = back;
  }
  return m_gridBrush;
}

void HCustomBkList::DrawCells(HCanvas& canvas, int index, TOwnerDrawState state, const MyRect& rect)
{
  const bool colLines = m_options.Contains(bkoColLines);
  const bool rowLines = m_options.Contains(bkoRowLines);
  const TColor brushColor = canvas.Brush().Color();
  const TColor fontColor = canvas.Font().Color();
  const int width = viewport()->width();
  // Without a section background event, the whole row is filled here once, and that fill also
  // covers the area to the right of the last section.
  if (!OnDrawItemSectionBk)
    DoDrawItemBk(canvas, index, state, rect);
  int lastRight = rect.Left;
  // Sections are walked in their on-screen order, and each is mapped to its logical index for the
  // events.
  for (int visual = 0; visual < Header()->count(); ++visual) {
    const int section = Header()->logicalIndex(visual);
    if (Header()->isSectionHidden(section))
      continue;
    // The position follows the header's horizontal scroll, so it can be negative for sections
    // scrolled off to the left.
    const int left = Header()->sectionViewportPosition(section);
    // Sections come in on-screen order, so once one starts past the right edge, none of the later
    // ones can show.
    if (left >= width)
      break;
    MyRect cell{left, rect.Top, std::min(left + Header()->sectionSize(section), width),
                rect.Bottom};
    // lastRight advances even for cells that lie wholly to the left, so the fill after the loop
    // starts after them.
    lastRight = cell.Right;
    if (cell.Right <= 0)
      continue;
    if (colLines) {
      // With row lines, rect has already lost its bottom pixel; the extra pixel lets the column
      // line reach down through the row line.
      DrawGridLine(canvas, {cell.Right - 1, cell.Top, cell.Right, cell.Bottom + (rowLines ? 1 : 0)},
                   m_colGrid);
      --cell.Right;
    }
    // Brush and font colours are reset before each event, because an event may change them and the
    // next cell must start from the item's colours.
    canvas.Brush().SetColor(brushColor);
    canvas.Font().SetColor(fontColor);
    DoDrawItemSectionBk(canvas, index, state, cell, section);
    canvas.Brush().SetColor(brushColor);
    canvas.Font().SetColor(fontColor);
    DoDrawItemSection(canvas, index, state, cell, section);
  }
  // Only needed when the section events paint the backgrounds, because the row was then never
  // filled as a whole.
  if (OnDrawItemSectionBk && lastRight < rect.Right)
    FillItemBackground(canvas, {lastRight, rect.Top, rect.Right, rect.Bottom},
                       (state & odSelected) != 0);
}

void HCustomBkList::FillItemBackground(HCanvas& canvas, const MyRect& rect, bool selected)
{
  if (rect.IsEmpty())
    return;
  // A selected item uses the brush PaintItem set, which is the mixed highlight colour.
  if (selected && ShowsSelection()) {
    canvas.FillRect(rect);
    return;
  }
  QPainter& painter = canvas.Painter();
  if (m_background.isNull()) {
    painter.fillRect(rect.ToQRect(), ColorToQColor(m_bkColor));
    return;
  }
  // The tile offset is the position modulo the pixmap size, so the tiles line up to the viewport
  // origin: a row at y = 80 with a 64-pixel-high pixmap starts at pixmap row 16.
  const QPoint offset(Modulo(rect.Left, m_background.width()),
                      Modulo(rect.Top, m_background.height()));
  painter.drawTiledPixmap(rect.ToQRect(), m_background, offset);
}

void HCustomBkList::DrawFocusRect(HCanvas& canvas, const MyRect& rect)
{
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect.ToQRect();
  option.backgroundColor = ColorToQColor(canvas.Brush().Color());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &canvas.Painter(), this);
}

// --- the drawing steps ---

void HCustomBkList::DoDrawItem(HCanvas& canvas, int index, TOwnerDrawState state,
                               const MyRect& rect)
{
  // A true result from the event means the owner has drawn, so the default text is skipped.
  if (OnDrawItem && OnDrawItem(this, canvas, index, rect, state))
    return;
  if (!IsVirtual() && index < m_items.size())
    DrawCellText(canvas, rect, Qt::AlignLeft, m_items[index]);
}

void HCustomBkList::DoDrawItemBk(HCanvas& canvas, int index, TOwnerDrawState state,
                                 const MyRect& rect)
{
  if (OnDrawItemBk && OnDrawItemBk(this, canvas, index, rect, state))
    return;
  FillItemBackground(canvas, rect, (state & odSelected) != 0);
}

void HCustomBkList::DoDrawItemSection(HCanvas& canvas, int index, TOwnerDrawState state,
                                      const MyRect& rect, int section)
{
  // The pen and font are restored after the cell, whether the event or the default drew it.
  const HPenSaver pen(canvas);
  const HFontSaver font(canvas);
  if (OnDrawItemSection && OnDrawItemSection(this, canvas, index, section, rect, state))
    return;
  // The logical section number selects the piece of the item's text between delimiters.
  if (!IsVirtual() && index < m_items.size())
    DrawCellText(canvas, rect, Qt::AlignLeft,
                 SectionText(m_items[index], m_sectionDelimiters, section));
}

void HCustomBkList::DoDrawItemSectionBk(HCanvas& canvas, int index, TOwnerDrawState state,
                                        const MyRect& rect, int section)
{
  if (OnDrawItemSectionBk && OnDrawItemSectionBk(this, canvas, index, section, rect, state))
    return;
  FillItemBackground(canvas, rect, (state & odSelected) != 0);
}
