#pragma once
// The program's list control: a list that paints every item itself, splits each item into cells
// that follow the sections of a separate header, and can run virtual, holding nothing but a count
// while the owner paints each visible cell on demand. HCustomBkList holds the behaviour; HBkList
// publishes it.

#include "canvas.h"
#include "colors.h"
#include "my_rect.h"
#include "row_selection.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>

// The options the program's lists are built with.
enum HBkListOptions_t {
  bkoVirtual,       // no item data: the owner gives the count and paints every cell
  bkoColLines,      // a grid line right of each cell
  bkoRowLines,      // a grid line under each item
  bkoShowSelection, // the selected items' background is highlighted
  bkoMultiSelect    // Shift and Ctrl with the mouse or the arrow keys select several items
};

// A set of HBkListOptions_t, one bit per member.
class HBkListOptions {
public:
  constexpr HBkListOptions() = default;
  constexpr HBkListOptions(std::initializer_list<HBkListOptions_t> options)
  {
    for (HBkListOptions_t option : options)
      m_bits |= Bit(option);
  }
  constexpr bool Contains(HBkListOptions_t option) const { return (m_bits & Bit(option)) != 0; }
  constexpr HBkListOptions& Include(HBkListOptions_t option)
  {
    m_bits |= Bit(option);
    return *this;
  }
  constexpr HBkListOptions& Exclude(HBkListOptions_t option)
  {
    m_bits &= ~Bit(option);
    return *this;
  }
  constexpr std::uint32_t Bits() const { return m_bits; }
  constexpr bool operator==(const HBkListOptions&) const = default;

private:
  static constexpr std::uint32_t Bit(HBkListOptions_t option) { return 1u << option; }

  std::uint32_t m_bits = 0;
};

// The owner-draw state of an item: the bits the list sets.
using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 0x0001;
constexpr TOwnerDrawState odFocused = 0x0010;

// Mixes c2 into c1: n = 0 gives c1, n >= 9 gives c2, otherwise each of red, green and blue is
// ((n - 1) * c2 + c1 + (n + 1) / 2) / n. System colours are looked up first.
TColor BlendColor(TColor c1, TColor c2, int n);

// Cell `section` (from 0) of a text split at any of the delimiter characters; empty past the
// last cell.
QString SectionText(const QString& text, const QString& delimiters, int section);

// Draws text on one line in the box with the canvas font and its colour, clipped by the box,
// on a transparent background; alignment is Qt's horizontal flag, the text is centred vertically.
void DrawCellText(HCanvas& canvas, const MyRect& box, Qt::Alignment alignment, const QString& text);
// Where the owners put a cell's text: the cell less 2 pixels at each side and 1 at the top and
// at the bottom.
inline MyRect CellTextBox(const MyRect& cell)
{
  return {cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1};
}

class HCustomBkList : public QAbstractScrollArea {
  Q_OBJECT

public:
  // Styles of the grid lines; psInsideFrame draws them with the 3x3 pattern brush.
  enum GridStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

  using NotifyEvent = std::function<void(HCustomBkList* sender)>;
  using GetCountEvent = std::function<int(HCustomBkList* sender)>;
  // True when the owner has drawn, so the list draws no default.
  using DrawItemEvent = std::function<bool(HCustomBkList* sender, HCanvas& dc, int index,
                                           const MyRect& rect, TOwnerDrawState state)>;
  // section is the header's logical section index.
  using DrawItemSectionEvent =
      std::function<bool(HCustomBkList* sender, HCanvas& dc, int index, int section,
                         const MyRect& rect, TOwnerDrawState state)>;
  using SectionMouseDownEvent =
      std::function<void(HCustomBkList* sender, int index, Qt::MouseButton button,
                         Qt::KeyboardModifiers shift, int section, int x, int y, bool& processed)>;
  using MouseEvent =
      std::function<void(HCustomBkList* sender, Qt::KeyboardModifiers shift, int x, int y)>;

  explicit HCustomBkList(QWidget* parent = nullptr);
  ~HCustomBkList() override;

  // The selected item; -1 for none and while the list is empty. Setting an index the list holds
  // (or -1) selects it, scrolls it into view and fires OnClick when the selection changed.
  int ItemIndex() const;
  void SetItemIndex(int index);
  int ItemHeight() const { return m_itemHeight; }
  void SetItemHeight(int height);
  // The first item shown.
  int TopIndex() const;
  void SetTopIndex(int index);
  // Whether the last item shows whole: the list is scrolled to its end, or all fits.
  bool ShowsLastItem() const;
  // Scrolls so that the last item shows at the bottom.
  void ScrollToEnd();
  // The selected items in order: ItemIndex alone, or with bkoMultiSelect every run of them.
  std::vector<HRowSelection::Run> SelectedRuns() const;
  bool IsSelected(int index) const;
  // The item under a point of the viewport, or -1.
  int ItemAtPos(QPoint point) const;
  // The item's rectangle in the viewport; empty when the item is not on screen.
  MyRect ItemRect(int index) const;
  // The header section under an x position of the viewport (a boundary belongs to the left
  // section), or -1.
  int SectionAtX(int x) const;
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }

  // The texts of a list that is not virtual.
  const QStringList& Items() const { return m_items; }
  // Appends the line; returns its index.
  int AddItem(const QString& text);
  void DeleteItem(int index);
  void ClearItems();

  // Repaints one item (section -1) or one cell of it.
  void RedrawItem(int index, int section);
  // Counted suspension of painting; the last unlock repaints.
  void LockRedraw();
  void UnlockRedraw();
  // Re-applies count, scroll range and selection, keeping count and selection.
  virtual void Rebuild();

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  MouseEvent OnMouseMove;

protected:
  TColor BkColor() const { return m_bkColor; }
  void SetBkColor(TColor color);
  TColor HighlightColor() const { return m_highlightColor; }
  void SetHighlightColor(TColor color);
  TColor HighlightTextColor() const { return m_highlightTextColor; }
  void SetHighlightTextColor(TColor color);
  bool BlendDraw() const { return m_blendDraw; }
  void SetBlendDraw(bool blend);
  const QPixmap& Background() const { return m_background; }
  void SetBackground(const QPixmap& background);
  TColor GridColor() const { return m_gridColor; }
  void SetGridColor(TColor color);
  GridStyle RowGrid() const { return m_rowGrid; }
  void SetRowGrid(GridStyle style);
  GridStyle ColGrid() const { return m_colGrid; }
  void SetColGrid(GridStyle style);
  int ItemsCount() const { return GetItemsCount(); }
  // The header, or null once it is gone or being destroyed (a header in its destructor is no
  // longer a QHeaderView, and the list may still repaint meanwhile).
  QHeaderView* Header() const { return qobject_cast<QHeaderView*>(m_header.data()); }
  void SetHeader(QHeaderView* header);
  const QString& SectionDelimiters() const { return m_sectionDelimiters; }
  void SetSectionDelimiters(const QString& delimiters);
  HBkListOptions Options() const { return m_options; }
  void SetOptions(HBkListOptions options);

  GetCountEvent OnGetCount;
  DrawItemEvent OnDrawItem;
  DrawItemEvent OnDrawItemBk;
  DrawItemSectionEvent OnDrawItemSection;
  DrawItemSectionEvent OnDrawItemSectionBk;
  SectionMouseDownEvent OnSectionMouseDown;
  MouseEvent OnMouseEnter;
  MouseEvent OnMouseLeave;

  // Drawing steps: each offers the work to its event first.
  virtual void DoDrawItem(HCanvas& canvas, int index, TOwnerDrawState state, const MyRect& rect);
  virtual void DoDrawItemBk(HCanvas& canvas, int index, TOwnerDrawState state, const MyRect& rect);
  virtual void DoDrawItemSection(HCanvas& canvas, int index, TOwnerDrawState state,
                                 const MyRect& rect, int section);
  virtual void DoDrawItemSectionBk(HCanvas& canvas, int index, TOwnerDrawState state,
                                   const MyRect& rect, int section);
  virtual void DoItemMouseMove(Qt::KeyboardModifiers shift, int x, int y, int index);
  virtual void DoMouseEnter(Qt::KeyboardModifiers shift, int x, int y);
  virtual void DoMouseLeave(Qt::KeyboardModifiers shift, int x, int y);
  // A virtual list's count comes from OnGetCount when set, else from the stored count.
  virtual int GetItemsCount() const;
  // Takes the new count (a virtual list asks OnGetCount again), keeps the selection while it is
  // still an item and the top index while it is still valid, and repaints.
  virtual void SetItemsCount(int count);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // The number of items the list shows: the count it was last given, or its texts.
  int RowCount() const;
  bool IsVirtual() const { return m_options.Contains(bkoVirtual); }
  bool ShowsSelection() const { return m_options.Contains(bkoShowSelection); }
  bool HasCells() const;
  int PageRows() const;
  TOwnerDrawState StateOf(int index) const;

  void PaintItem(HCanvas& canvas, int index, MyRect rect, TOwnerDrawState state);
  void DrawItemGrid(HCanvas& canvas, MyRect& rect);
  void DrawCells(HCanvas& canvas, int index, TOwnerDrawState state, const MyRect& rect);
  void DrawGridLine(HCanvas& canvas, const MyRect& strip, GridStyle style);
  void FillItemBackground(HCanvas& canvas, const MyRect& rect, bool selected);
  void DrawFocusRect(HCanvas& canvas, const MyRect& rect);
  TColor ItemTextColor(bool selected, TColor normal) const;
  TColor MixedColor(TColor color, int parts) const;
  const QBrush& GridBrush();

  void UpdateScrollBars();
  void ScrollIntoView(int index);
  void SelectItemAt(QPoint point, Qt::KeyboardModifiers modifiers, bool keepSelected);
  // With bkoMultiSelect: the anchor, Shift's range from it, or Ctrl's toggle, then the item.
  void SelectWith(int index, Qt::KeyboardModifiers modifiers);
  void MoveItemIndex(int index);
  void ChangeSelection(int index);
  void KeepSelectionWithin(int count);
  void ConnectHeader();

  TColor m_bkColor = clWindow;
  TColor m_highlightColor = clHighlight;
  TColor m_highlightTextColor = clHighlightText;
  bool m_blendDraw = true;
  QPixmap m_background;
  TColor m_gridColor = clGray;
  GridStyle m_rowGrid = psDot;
  GridStyle m_colGrid = psSolid;
  QPointer<QObject> m_header;
  QString m_sectionDelimiters = ";";
  HBkListOptions m_options{bkoShowSelection};
  int m_itemHeight = 16;
  int m_tag = 0;
  QStringList m_items;

  int m_cachedCount = 0;
  int m_rowCount = 0;
  int m_itemIndex = -1;
  int m_anchorIndex = -1;
  HRowSelection m_selection; // with bkoMultiSelect
  int m_redrawLockCount = 0;
  QBrush m_gridBrush;
  QColor m_gridBrushColors[2];
};

// The list as the forms use it: every property and event of HCustomBkList is public.
class HBkList : public HCustomBkList {
  Q_OBJECT

public:
  using HCustomBkList::HCustomBkList;

  using HCustomBkList::Background;
  using HCustomBkList::BkColor;
  using HCustomBkList::BlendDraw;
  using HCustomBkList::ColGrid;
  using HCustomBkList::GridColor;
  using HCustomBkList::Header;
  using HCustomBkList::HighlightColor;
  using HCustomBkList::HighlightTextColor;
  using HCustomBkList::ItemsCount;
  using HCustomBkList::Options;
  using HCustomBkList::RowGrid;
  using HCustomBkList::SectionDelimiters;
  using HCustomBkList::SetBackground;
  using HCustomBkList::SetBkColor;
  using HCustomBkList::SetBlendDraw;
  using HCustomBkList::SetColGrid;
  using HCustomBkList::SetGridColor;
  using HCustomBkList::SetHeader;
  using HCustomBkList::SetHighlightColor;
  using HCustomBkList::SetHighlightTextColor;
  using HCustomBkList::SetItemsCount;
  using HCustomBkList::SetOptions;
  using HCustomBkList::SetRowGrid;
  using HCustomBkList::SetSectionDelimiters;

  using HCustomBkList::OnDrawItem;
  using HCustomBkList::OnDrawItemBk;
  using HCustomBkList::OnDrawItemSection;
  using HCustomBkList::OnDrawItemSectionBk;
  using HCustomBkList::OnGetCount;
  using HCustomBkList::OnMouseEnter;
  using HCustomBkList::OnMouseLeave;
  using HCustomBkList::OnSectionMouseDown;
};
