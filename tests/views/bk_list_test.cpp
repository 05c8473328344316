/*
 * Tests the virtual list control and its header: colour blending, splitting text into sections,
 * where each cell lies, how grid lines and the selection are painted, which rows a paint asks for,
 * and how counts, keys, clicks and locks change the selection and the painting. The fixture builds
 * a 200 by 100 list under a two-section header and records each call to OnDrawItemSection in
 * cells. Grab and GrabbedRows render the viewport at once. PaintedRows only lets queued paints
 * run, so it shows what a change alone caused to be repainted. Both clear cells first, so cells
 * only ever holds the cells of the last paint.
 */
#include "text_recorder.h"

#include "controls/bk_list.h"
#include "controls/bk_list_header.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Colours are given with red in the low byte. kHighlight is therefore pure red, and BlendColorTest
// builds its plain colour the same way.
constexpr TColor kBack = 0xFFFFFF;
constexpr TColor kHighlight = 0x0000FF; // red
constexpr TColor kGrid = 0x000000;
const QColor kBackPixel(255, 255, 255);
// Mixing white with red half and half keeps red at 255 and halves green and blue to 128.
const QColor kSelectedPixel(255, 128, 128); // highlight and background, half and half
const QColor kFramePixel(255, 32, 32);      // seven parts highlight to one of background
const QColor kGridPixel(128, 128, 128);     // grid and background, half and half

// One call to OnDrawItemSection: the row index, the header section and the rectangle the list gave
// that cell.
struct DrawnCell {
  int index;
  int section;
  MyRect rect;
};

// A virtual list of 200 x 100 pixels (six whole rows of 16) under a header of two sections,
// 40 and 60 wide, in plain colours; it records the cells it asks for.
class BkListTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Rows are 16 pixels high, so the 100-pixel viewport shows rows 0 to 5 whole and the top of
    // row 6, which starts at y 96.
    header.AddSection("A", 40);
    header.AddSection("B", 60);
    list.SetHeader(&header);
    list.SetOptions({bkoVirtual, bkoColLines, bkoRowLines, bkoShowSelection});
    list.SetBkColor(kBack);
    list.SetHighlightColor(kHighlight);
    list.SetGridColor(kGrid);
    list.setFocusPolicy(Qt::NoFocus); // no focus rectangle over the pixels
    // With no scroll bar the viewport keeps the list's full 200 by 100, so the pixel positions
    // below stay fixed.
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.OnDrawItemSection = [this](HCustomBkList*, HCanvas&, int index, int section,
                                    const MyRect& rect, TOwnerDrawState) {
      cells.push_back({index, section, rect});
      return true;
    };
    list.OnClick = [this](HCustomBkList*) { ++clicks; };
    list.resize(200, 100);
    list.show();
    // Waiting for the window to be shown lets the paints in the tests actually happen; a failure
    // here ends SetUp before any test body runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }

  QImage Grab()
  {
    // Clearing cells first leaves in it only the cells this grab asks for.
    cells.clear();
    return list.viewport()->grab().toImage();
  }
  // Lets pending paints happen and returns the rows they painted.
  std::set<int> PaintedRows()
  {
    cells.clear();
    // Only paints already queued run here, so a test sees just the rows its last change
    // invalidated.
    QCoreApplication::processEvents();
    std::set<int> rows;
    for (const DrawnCell& cell : cells)
      rows.insert(cell.index);
    return rows;
  }
  std::set<int> GrabbedRows()
  {
    Grab();
    std::set<int> rows;
    for (const DrawnCell& cell : cells)
      rows.insert(cell.index);
    return rows;
  }

  HBkListHeader header;
  HBkList list;
  std::vector<DrawnCell> cells;
  int clicks = 0;
};

TEST(BlendColorTest, MixesEachChannelByTheGivenParts)
{
  struct Case {
    TColor c1, c2;
    int n;
    TColor expected;
  };
  // n 0 keeps c1, while n 9 and above give c2. At n 2 the channels meet halfway: 0xFF and 0x00
  // give 0x80, and 0x00 and 0x03 give 0x02. At n 8 only about an eighth of c1 is left: 0xFF
  // against 0x00 becomes 0x20.
  const Case cases[] = {
      {0x102030, 0xF0E0D0, 0, 0x102030},  {0x102030, 0xF0E0D0, 9, 0xF0E0D0},
      {0x102030, 0xF0E0D0, 12, 0xF0E0D0}, {0xFFFFFF, 0x000000, 2, 0x808080},
      {0x000000, 0x0000FF, 2, 0x000080},  {0xFFFFFF, 0x0000FF, 8, 0x2020FF},
      {0x000000, 0xFFFFFF, 8, 0xDFDFDF},  {0x000000, 0x030303, 2, 0x020202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.c1 << " " << c.c2 << " n=" << std::dec << c.n);
    EXPECT_EQ(BlendColor(c.c1, c.c2, c.n), c.expected);
  }
}

TEST(BlendColorTest, LooksUpSystemColours)
{
  // clWindow names a system colour. BlendColor has to resolve it, so mixing it with its own plain
  // value gives that value back.
  const QColor window = ColorToQColor(clWindow);
  const TColor plain =
      TColor(window.red()) | TColor(window.green()) << 8 | TColor(window.blue()) << 16;
  EXPECT_EQ(BlendColor(clWindow, plain, 2), plain);
}

TEST(SectionTextTest, SplitsAtAnyDelimiter)
{
  struct Case {
    const char* text;
    int section;
    const char* expected;
  };
  // An index past the last section gives an empty string, and so does an empty field between two
  // delimiters. Either delimiter splits, so "a,b;c" has "b" at index 1.
  const Case cases[] = {
      {"a;b;c", 0, "a"}, {"a;b;c", 2, "c"}, {"a;b;c", 3, ""}, {"a;;c", 1, ""},
      {"a,b;c", 1, "b"}, {"abc", 0, "abc"}, {"", 0, ""},      {";x", 1, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " #" << c.section);
    EXPECT_EQ(SectionText(c.text, ";,", c.section).toStdString(), c.expected);
  }
}

TEST_F(BkListTest, AnEmptyVirtualListPaintsOnlyItsBackground)
{
  // On an empty list a selection of row 0 is refused and the index stays -1.
  list.SetItemIndex(0);
  EXPECT_EQ(list.ItemIndex(), -1);
  const QImage image = Grab();
  EXPECT_TRUE(cells.empty());
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      ASSERT_EQ(image.pixelColor(x, y), kBackPixel) << x << "," << y;
}

TEST_F(BkListTest, CellsFollowTheHeaderSectionsLessTheColumnLine)
{
  list.SetItemsCount(3);
  Grab();
  // Cells come row by row, section by section, so index 3 is row 1 section 1 and index 5 is row 2
  // section 1. Each rect ends at 39 (or 99) and 15, which leaves x 39 and y 15 to the column line
  // and row line; the next row starts at 16.
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].rect, (MyRect{0, 0, 39, 15}));
  EXPECT_EQ(cells[1].rect, (MyRect{40, 0, 99, 15}));
  EXPECT_EQ(cells[3].rect, (MyRect{40, 16, 99, 31}));
  EXPECT_EQ(cells[5].index, 2);
  EXPECT_EQ(cells[5].section, 1);

  // Widening section 0 to 70 moves section 1 to start at 70.
  header.resizeSection(0, 70);
  PaintedRows();
  ASSERT_FALSE(cells.empty()) << "a resized section repaints the list";
  EXPECT_EQ(cells[1].rect, (MyRect{70, 0, 129, 15}));
}

TEST_F(BkListTest, GridLinesAreBlendedWithTheBackground)
{
  list.SetItemsCount(3);
  const QImage image = Grab();
  // The column lines are solid and one pixel taller than the cell, over the row line.
  for (int y : {0, 7, 15, 16, 30})
    EXPECT_EQ(image.pixelColor(39, y), kGridPixel) << y;
  EXPECT_EQ(image.pixelColor(99, 7), kGridPixel);
  EXPECT_EQ(image.pixelColor(38, 7), kBackPixel);
  // The row lines are dotted.
  int grid = 0;
  int back = 0;
  for (int x = 0; x < 39; ++x) {
    const QColor pixel = image.pixelColor(x, 15);
    grid += pixel == kGridPixel;
    back += pixel == kBackPixel;
  }
  // Every pixel along the row line is either grid or background, and there are more than five of
  // each: a dotted line.
  EXPECT_EQ(grid + back, 39);
  EXPECT_GT(grid, 5);
  EXPECT_GT(back, 5);
  EXPECT_EQ(image.pixelColor(10, 14), kBackPixel);
  // Below the last row only the background.
  EXPECT_EQ(image.pixelColor(39, 60), kBackPixel);
}

TEST_F(BkListTest, InsideFrameGridUsesTheDiagonalPatternOfPureColours)
{
  // psInsideFrame draws both grid lines in pure black and background, with no blending.
  list.SetRowGrid(HBkList::psInsideFrame);
  list.SetColGrid(HBkList::psInsideFrame);
  list.SetItemsCount(2);
  const QImage image = Grab();
  const QColor black(0, 0, 0);
  for (int x = 0; x < 9; ++x) {
    SCOPED_TRACE(x);
    // Row 15 is pattern row 0: grid where x % 3 == 0.
    EXPECT_EQ(image.pixelColor(x, 15), x % 3 == 0 ? black : kBackPixel);
    // Column 39 is pattern column 0: grid where y % 3 == 0.
    EXPECT_EQ(image.pixelColor(39, x), x % 3 == 0 ? black : kBackPixel);
  }
}

TEST_F(BkListTest, SelectedRowIsBlendedAndFramed)
{
  list.SetItemsCount(3);
  list.SetItemIndex(1);
  QImage image = Grab();
  EXPECT_EQ(image.pixelColor(10, 22), kSelectedPixel);
  EXPECT_EQ(image.pixelColor(150, 22), kSelectedPixel)
      << "right of the header: the item's background";
  // The frame lies on the selected row's top (y 16) and bottom (y 31) and on both ends of the
  // viewport (x 0 and 199).
  for (QPoint frame : {QPoint(10, 16), QPoint(10, 31), QPoint(0, 22), QPoint(199, 22)})
    EXPECT_EQ(image.pixelColor(frame), kFramePixel) << frame.x() << "," << frame.y();
  EXPECT_EQ(image.pixelColor(10, 6), kBackPixel);

  // Without blending, the fill, the frame and the grid lines are all drawn in their pure colours.
  list.SetBlendDraw(false);
  image = Grab();
  EXPECT_EQ(image.pixelColor(10, 22), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(10, 16), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(39, 6), QColor(0, 0, 0)) << "grid lines pure too";
}

TEST_F(BkListTest, OwnerBackgroundLeavesTheRestOfTheRowToTheList)
{
  list.OnDrawItemSectionBk = [](HCustomBkList*, HCanvas& dc, int, int, const MyRect& rect,
                                TOwnerDrawState) {
    dc.Painter().fillRect(rect.ToQRect(), Qt::green);
    return true;
  };
  list.SetItemsCount(1);
  const QImage image = Grab();
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(60, 5), QColor(Qt::green));
  // x 150 lies past the header's 100 pixels, so the owner's handler never covers it and the list
  // paints its own background there.
  EXPECT_EQ(image.pixelColor(150, 5), kBackPixel);
}

TEST_F(BkListTest, PaintingAsksOnlyForTheVisibleRows)
{
  for (int count : {100, 1000000}) {
    SCOPED_TRACE(count);
    list.SetItemsCount(count);
    list.SetTopIndex(0);
    // Row 6 is only partly visible but is still asked for.
    EXPECT_EQ(GrabbedRows(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    list.SetItemIndex(count - 1);
    // Selecting the last row scrolls until it is the last whole row: top count - 6, with six rows
    // visible and none after it.
    EXPECT_EQ(list.TopIndex(), count - 6);
    EXPECT_EQ(GrabbedRows(),
              (std::set<int>{count - 6, count - 5, count - 4, count - 3, count - 2, count - 1}));
  }
}

TEST_F(BkListTest, SettingTheSameCountAsksTheOwnerAgain)
{
  // OnGetCount overrides the count passed in: 5 becomes 2.
  int ownerCount = 2;
  list.OnGetCount = [&](HCustomBkList*) { return ownerCount; };
  list.SetItemsCount(5);
  EXPECT_EQ(list.ItemsCount(), 2);
  EXPECT_EQ(GrabbedRows(), (std::set<int>{0, 1}));
  ownerCount = 4;
  // Passing the same 5 again still asks the owner, and the new answer of 4 repaints rows 0 to 3.
  list.SetItemsCount(5);
  EXPECT_EQ(PaintedRows(), (std::set<int>{0, 1, 2, 3}));
}

// A list that grows while it is watched paints the rows added, not those it shows already,
// also when it follows its end by a row at a time.
TEST_F(BkListTest, GrowingPaintsOnlyTheRowsAdded)
{
  list.SetItemsCount(3);
  PaintedRows();
  list.SetItemsCount(5);
  EXPECT_EQ(PaintedRows(), (std::set<int>{3, 4}));
  list.SetItemsCount(100);
  // With 100 rows, ScrollToEnd puts row 94 on top.
  list.ScrollToEnd();
  PaintedRows();
  list.SetItemsCount(101);
  list.ScrollToEnd();
  EXPECT_EQ(list.TopIndex(), 95);
  // Moving the top by one row repaints only the new row; the rows already shown are not asked for
  // again.
  EXPECT_EQ(PaintedRows(), (std::set<int>{100}));
  EXPECT_EQ(GrabbedRows(), (std::set<int>{95, 96, 97, 98, 99, 100})) << "and a whole paint shows the rows moved";
}

TEST_F(BkListTest, ShrinkingTheCountDropsASelectionBeyondItAndKeepsAValidTopIndex)
{
  list.SetItemsCount(100);
  list.SetTopIndex(10);
  list.SetItemIndex(12);
  clicks = 0;
  // Shrinking to 50 keeps selection 12 and top 10 because both still fit, and OnClick is not
  // called.
  list.SetItemsCount(50);
  EXPECT_EQ(list.ItemIndex(), 12);
  EXPECT_EQ(list.TopIndex(), 10);
  EXPECT_EQ(clicks, 0);

  list.SetTopIndex(40);
  list.SetItemIndex(45);
  clicks = 0;
  // Row 45 no longer exists, so the selection drops to -1 and OnClick is called once. Top 40 would
  // leave the page empty, so it falls to 30 - 6 = 24.
  list.SetItemsCount(30);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.TopIndex(), 24) << "the last whole page";
}

TEST_F(BkListTest, ItemIndexAcceptsOnlyItemsOrNoneAndClicksOnChange)
{
  list.SetItemsCount(10);
  list.SetItemIndex(3);
  // Selecting the same row again does not call OnClick.
  list.SetItemIndex(3);
  EXPECT_EQ(clicks, 1);
  // Indexes past the end or below -1 are ignored, while -1 clears the selection and counts as a
  // change.
  list.SetItemIndex(10);
  list.SetItemIndex(-5);
  EXPECT_EQ(list.ItemIndex(), 3);
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(BkListTest, KeysMoveTheSelectionWithinTheList)
{
  list.SetItemsCount(100);
  struct Step {
    Qt::Key key;
    int expected;
  };
  // Up with no selection goes to row 0. Down at the last row stays there. A page moves five rows,
  // one less than the six rows visible: 99 to 94, and 0 to 5.
  const Step steps[] = {{Qt::Key_Up, 0},        {Qt::Key_Down, 1},  {Qt::Key_Down, 2},
                        {Qt::Key_End, 99},      {Qt::Key_Down, 99}, {Qt::Key_PageUp, 94},
                        {Qt::Key_PageDown, 99}, {Qt::Key_Home, 0},  {Qt::Key_PageDown, 5},
                        {Qt::Key_Up, 4}};
  for (const Step& step : steps) {
    QTest::keyClick(&list, step.key);
    EXPECT_EQ(list.ItemIndex(), step.expected) << QTest::toString(step.key);
  }
  // Selection 4 stays visible, so the top never moved.
  EXPECT_EQ(list.TopIndex(), 0);
  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(list.TopIndex(), 94) << "the selection scrolls into view";
}

TEST_F(BkListTest, ClicksSelectTheRowUnderThePointer)
{
  int doubleClicks = 0;
  list.OnDblClick = [&](HCustomBkList*) { ++doubleClicks; };
  list.SetItemsCount(4);
  // y 40 is in row 2 (40 / 16). y 90 would be row 5, past the four rows, so that click keeps the
  // selection.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 40));
  EXPECT_EQ(list.ItemIndex(), 2);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 90));
  EXPECT_EQ(list.ItemIndex(), 2) << "below the last row";
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 20));
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(doubleClicks, 1);
}

// With bkoMultiSelect, Shift extends from the anchor, Ctrl adds or drops one row, and a plain
// click or key starts again; the selected rows paint as selected.
TEST_F(BkListTest, ShiftAndCtrlSelectSeveralRows)
{
  list.SetOptions({bkoVirtual, bkoColLines, bkoRowLines, bkoShowSelection, bkoMultiSelect});
  list.SetItemsCount(100);
  using Runs = std::vector<std::pair<int, int>>;
  const auto runs = [&] {
    Runs pairs;
    for (const HRowSelection::Run& run : list.SelectedRuns())
      pairs.emplace_back(run.First, run.Last);
    return pairs;
  };
  const auto rowAt = [](int row) { return QPoint(10, row * 16 + 8); };
  // The rowAt helper aims at the middle of a row, y = row * 16 + 8.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowAt(1));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(4));
  EXPECT_EQ(runs(), (Runs{{1, 4}}));
  EXPECT_EQ(list.ItemIndex(), 4);
  // Ctrl-clicking row 2 inside the run 1..4 splits it. Ctrl-clicking row 0 next to run 1..1 joins
  // them into 0..1.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(2));
  EXPECT_EQ(runs(), (Runs{{1, 1}, {3, 4}}));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(0));
  EXPECT_EQ(runs(), (Runs{{0, 1}, {3, 4}}));
  const QImage picture = Grab();
  EXPECT_EQ(picture.pixelColor(20, 3 * 16 + 8), kSelectedPixel);
  EXPECT_EQ(picture.pixelColor(20, 2 * 16 + 8), kBackPixel);
  // Shift with the keys extends from the last Ctrl click; a plain key starts again.
  QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
  // The anchor is row 0 from the last Ctrl click: two Shift+Down steps move the current row to 2
  // and select 0..2.
  QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(runs(), (Runs{{0, 2}}));
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(runs(), (Runs{{3, 3}}));
  // The right button keeps a selection it is pressed on, for the context menu.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(5));
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, rowAt(4));
  EXPECT_EQ(runs(), (Runs{{3, 5}}));
  // Shrinking the count to 4 cuts the run 3..5 down to the rows that remain.
  list.SetItemsCount(4);
  EXPECT_EQ(runs(), (Runs{{3, 3}}));
}

TEST_F(BkListTest, SectionMouseDownFindsTheSectionAndCanStopThePress)
{
  std::vector<int> sections;
  bool stop = false;
  list.OnSectionMouseDown = [&](HCustomBkList*, int index, Qt::MouseButton, Qt::KeyboardModifiers,
                                int section, int, int, bool& processed) {
    EXPECT_EQ(index, list.ItemIndex());
    sections.push_back(section);
    processed = stop;
  };
  list.SetItemsCount(4);
  // This first click finds no selection, so the handler is not called; the click then selects row
  // 0.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(40, 5));
  EXPECT_TRUE(sections.empty()) << "only with a selected item";
  for (int x : {40, 41, 100, 150})
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(x, 5));
  // x 40 still counts as section 0 and x 100 as section 1; x 150 is past the header and gives -1.
  EXPECT_EQ(sections, (std::vector<int>{0, 1, 1, -1}));
  stop = true;
  // Setting processed stops the press, so the click on row 2 leaves the selection at 0.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 40));
  EXPECT_EQ(list.ItemIndex(), 0);
}

TEST_F(BkListTest, RedrawItemPaintsOnlyThatItem)
{
  list.SetItemsCount(5);
  PaintedRows();
  list.RedrawItem(2, 1);
  EXPECT_EQ(PaintedRows(), (std::set<int>{2}));
  // A row past the count paints nothing.
  list.RedrawItem(7, -1);
  EXPECT_TRUE(PaintedRows().empty());
}

TEST_F(BkListTest, LockedListPaintsAfterTheLastUnlock)
{
  list.SetItemsCount(5);
  PaintedRows();
  list.LockRedraw();
  // Locks nest: both must be undone before anything paints.
  list.LockRedraw();
  list.SetItemsCount(3);
  list.viewport()->update();
  EXPECT_TRUE(PaintedRows().empty());
  list.UnlockRedraw();
  EXPECT_TRUE(PaintedRows().empty());
  list.UnlockRedraw();
  EXPECT_EQ(PaintedRows(), (std::set<int>{0, 1, 2}));
}

TEST_F(BkListTest, TextItemsAreSplitIntoTheSections)
{
  header.AddSection("C", 50);
  // Without bkoVirtual the list holds the text items added with AddItem and draws them itself.
  list.SetOptions({bkoColLines, bkoRowLines, bkoShowSelection});
  list.OnDrawItemSection = nullptr;
  list.AddItem("a;b;c");
  list.AddItem("x;;z");
  TextRecorder recorder(list.viewport()->size());
  list.viewport()->render(&recorder);
  std::vector<std::string> texts;
  for (const DrawnText& drawn : recorder.Texts()) {
    // The section comes from one pixel inside the text's start, and the row from y / 16. "x;;z"
    // draws no text for its empty middle section.
    const int section = list.SectionAtX(int(drawn.start.x()) + 1);
    const int row = int(drawn.start.y()) / 16;
    texts.push_back(std::to_string(row) + ":" + std::to_string(section) + ":" +
                    drawn.text.toStdString());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"0:0:a", "0:1:b", "0:2:c", "1:0:x", "1:2:z"}));
}

TEST_F(BkListTest, WideSectionsScrollSidewaysWithTheHeader)
{
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The sections are 40 + 300 = 340 wide in a 200-pixel viewport, so the scroll range is 140.
  header.resizeSection(1, 300);
  list.SetItemsCount(1);
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 140);
  list.horizontalScrollBar()->setValue(50);
  // Scrolling the list moves the header by the same offset.
  EXPECT_EQ(header.offset(), 50);
  Grab();
  ASSERT_EQ(cells.size(), 1u) << "the first section is out of sight";
  // At offset 50, section 1 starts at 40 - 50 = -10.
  EXPECT_EQ(cells[0].rect, (MyRect{-10, 0, 199, 15})) << "cut at the list's width";
}

} // namespace
