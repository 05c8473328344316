/*
 * Tests of the GPS data list window, which opens a TListForm on a shared track and settings and
 * then loads the NMEA fixture or appends records. The tests check the header's section texts and
 * widths, which are either fitted or the user's, stored under TH/SecN. They also check the painted
 * and copied cell texts, the current record shared through the track's select notifications, and
 * the named column sets kept under the "Table" settings item. They drive the list with QTest mouse
 * and key events and read what it paints through a TextRecorder. The zone is set to UTC for each
 * fixture, so times match the TSV.
 */
#include "table_test_util.h"
#include "text_recorder.h"

#include "common/scoped_global.h"

#include "controls/bk_list_header.h"
#include "gps/field_catalogue.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "views/cfg_cols_form.h"
#include "views/drop_down_combo_box.h"
#include "views/list_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits each line of the file at tabs. A file that cannot be opened gives no rows, an empty line
// gives an empty row, and a trailing tab adds no empty last cell, because getline stops at the end
// of the line.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path)
{
  std::ifstream file(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(file, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t'))
      cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Cells are padded for right alignment, so texts are compared without their surrounding spaces.
std::string Trimmed(const QString& text)
{
  return text.trimmed().toStdString();
}

// Counts the current-record notifications.
struct SelectCounter {
  // Keeps every notified index in order, so a test can compare the whole sequence, including
  // repeats.
  void Selected(int index) { indexes.push_back(index); }
  std::vector<int> indexes;
};

// Settings come from TableSettingsTest. TearDown destroys the form explicitly, so no view is left
// subscribed to the track when the test ends.
class ListFormTest : public TableSettingsTest {
protected:
  // Each test initialises the geo engine before any form is built or any file is loaded.
  void SetUp() override { GeoEngineInitialize(); }
  void TearDown() override { form.reset(); }

  // Builds a new form on each call; a test that reopens the window resets the old one first, so
  // its settings are written before the new one reads them.
  TListForm& Open()
  {
    form = std::make_unique<TListForm>(track, settings);
    form->show();
    // Waits for the window to be exposed, so viewport sizes, item heights and painting are real.
    // EXPECT rather than ASSERT, because the helper must still return the form.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
  }
  void LoadFixture()
  {
    NmeaLoadPolicy policy(settings);
    // An ASSERT in a helper only returns from the helper; the test then goes on with an empty
    // track.
    ASSERT_TRUE(LoadNMEAFile(policy, track, TRACKEL_TEST_DATA_DIR "/table-small.nmea"));
    // Loading alone does not update the views; this notification makes every subscribed list
    // reread the track.
    track.NotifyChanged();
  }
  std::vector<std::string> SectionTexts() const
  {
    std::vector<std::string> texts;
    // Section 0 is the row number column "N", so the default four columns give five sections.
    for (int i = 0; i < form->header->SectionCount(); ++i)
      texts.push_back(form->header->SectionText(i).toStdString());
    return texts;
  }
  std::vector<int> SectionWidths() const
  {
    std::vector<int> widths;
    for (int i = 0; i < form->header->SectionCount(); ++i)
      widths.push_back(form->header->sectionSize(i));
    return widths;
  }
  void ShowColumns(const std::vector<int>& fields)
  {
    // The columns must change before the rebuild, because the header is built from them.
    SetColumns(form->Columns(), fields);
    form->RebuildHeader();
  }
  // Each saved set is a sub item of "Table" named as the user named it.
  HConfigItem* Table() { return settings.SubItem("Table"); }
  std::vector<std::string> SetNames()
  {
    std::vector<std::string> names;
    for (int i = 0; i < Table()->Count(); ++i)
      names.push_back(Table()->ItemAt(i)->Name());
    return names;
  }
  // Sets the combo box's edit text, which the save, load and delete buttons read as the set's
  // name.
  void Name(const char* name) { form->cbKeyNum->setEditText(name); }
  // The texts the list paints, by row and section (found from the right end of the
  // right-aligned text), trimmed.
  std::map<std::pair<int, int>, std::string> PaintedCells()
  {
    // Renders the viewport into a recorder that keeps each drawn text with its position, so only
    // texts actually painted are found.
    TextRecorder recorder(form->list->viewport()->size());
    form->list->viewport()->render(&recorder);
    std::map<std::pair<int, int>, std::string> cells;
    for (const DrawnText& drawn : recorder.Texts()) {
      // The row comes from the text's top, for example y 37 with an item height of 16 gives row 2.
      // Empty cells draw nothing and so have no entry.
      const int row = int(drawn.start.y()) / form->list->ItemHeight();
      // One pixel left of the text's end lies inside its cell, while a long text's start may fall
      // into the section on its left.
      cells[{row, form->list->SectionAtX(int(drawn.End()) - 1)}] = Trimmed(drawn.text);
    }
    return cells;
  }

  // Times are formatted in UTC for the whole test, matching the fixture's TSV.
  ScopedGlobal<ZoneName> m_zone{SetZoneName, "UTC"};
  GPSDataArray track;
  std::unique_ptr<TListForm> form;
};

// A column is as wide as its header and texts need, unless the user set the width of its place.
TEST_F(ListFormTest, NewTableColumnsFitTheirTextsOrTakeTheWidthsTheUserSet)
{
  // The track is loaded before the window opens, so the first header already fits the loaded
  // texts.
  LoadFixture();
  Open();
  EXPECT_EQ(form->windowTitle(), "GPS data list");
  EXPECT_EQ(SectionTexts(), (std::vector<std::string>{"N", "Time", "Valid", "GGA Lat", "GGA Lon"}));
  for (int section = 0; section < 5; ++section)
    EXPECT_EQ(form->header->sectionSize(section), form->FittingWidth(section)) << section;
  const QFontMetrics metrics = form->list->fontMetrics();
  EXPECT_GT(form->header->sectionSize(1), metrics.horizontalAdvance(*form->CellText(0, 1)));
  // Fitted widths are computed on each open and never written; only the user's widths are stored.
  EXPECT_EQ(settings.ReadInt("TH/Sec1", 0), 0) << "a fitted width is not stored";

  form.reset();
  // A stored width for place 3 is taken on the next open, while its neighbours still fit their
  // texts.
  settings.WriteInt("TH/Sec3", 140);
  Open();
  EXPECT_EQ(form->header->sectionSize(3), 140);
  EXPECT_EQ(form->header->sectionSize(2), form->FittingWidth(2));
}

TEST_F(ListFormTest, RebuildingKeepsTheWidthsTheUserSet)
{
  Open();
  // A user resize writes TH/Sec2 at once, before any rebuild.
  form->header->resizeSection(2, 80);
  EXPECT_EQ(settings.ReadInt("TH/Sec2", 0), 80);
  // Widths belong to places, not fields, so section 2 keeps 80 although the columns changed.
  ShowColumns({0, 1, 9});
  EXPECT_EQ(SectionTexts(), (std::vector<std::string>{"N", "Time", "Valid", FieldName(9)}));
  EXPECT_EQ(form->header->sectionSize(2), 80);
  EXPECT_EQ(form->header->sectionSize(3), form->FittingWidth(3));
  // A load fits the columns to the new texts but keeps the user's.
  LoadFixture();
  EXPECT_EQ(form->header->sectionSize(2), 80);
  EXPECT_EQ(form->header->sectionSize(1), form->FittingWidth(1));
}

// A million records, with the widest times and numbers the track holds: every column holds
// its texts at the top and at the end of the list.
TEST_F(ListFormTest, ColumnsHoldTheirTextsForAMillionRecords)
{
  DataGPS record;
  record.Flags = GPS_GGA | GPS_RMC;
  record.Time = int64_t{1262381481} * 1000; // 2010-01-01 21:31:21
  // Negative coordinates with six decimals give the longest latitude and longitude texts.
  record.GGA.Lat = -33.868819;
  record.GGA.Lon = -151.209295;
  record.RMC.Status = 'A';
  for (int i = 0; i < 1000000; ++i)
    track.Append(record);
  Open();
  // The notification comes after opening, so the form fits its columns to a million records in one
  // pass.
  track.NotifyChanged();
  const QFontMetrics metrics = form->list->fontMetrics();
  for (int row : {0, 125000, 999999}) {
    for (int section = 0; section < form->header->SectionCount(); ++section) {
      SCOPED_TRACE(testing::Message() << row << ":" << section);
      const QString text = *form->CellText(row, section);
      // Each section holds its text's advance plus a margin of 4 pixels, at the first, a middle
      // and the last row.
      EXPECT_GE(form->header->sectionSize(section), metrics.horizontalAdvance(text) + 4);
      EXPECT_LE(form->header->sectionSize(section), TListForm::kMaxWidth);
    }
  }
  // Row numbers count from 1, so index 999999 shows 1000000, seven digits.
  EXPECT_EQ(*form->CellText(999999, 0), "1000000");
}

TEST_F(ListFormTest, AnEmptyTrackShowsOnlyTheHeader)
{
  Open();
  EXPECT_EQ(form->list->ItemsCount(), 0);
  EXPECT_EQ(form->list->ItemIndex(), -1);
  EXPECT_TRUE(PaintedCells().empty());
  // The header still has N and the four default columns.
  EXPECT_EQ(form->header->SectionCount(), 5);
}

TEST_F(ListFormTest, CellsShowTheCatalogueTextsOfTheLoadedRecords)
{
  Open();
  LoadFixture();
  const auto expected = ReadTsv(TRACKEL_TEST_DATA_DIR "/table-small.tsv");
  // A row of column names plus the two records, hence expected[row + 1].
  ASSERT_EQ(expected.size(), 3u);
  ASSERT_EQ(form->list->ItemsCount(), 2);
  const auto painted = PaintedCells();
  for (int row = 0; row < 2; ++row) {
    for (int section = 0; section < 5; ++section) {
      SCOPED_TRACE(testing::Message() << row << ":" << section);
      const std::string text =
          QString::fromStdString(expected[row + 1][section]).trimmed().toStdString();
      EXPECT_EQ(Trimmed(*form->CellText(row, section)), text);
      EXPECT_EQ(painted.at({row, section}), text);
    }
  }
  // 2 rows times 5 sections; nothing else is painted.
  EXPECT_EQ(painted.size(), 10u);
}

TEST_F(ListFormTest, CellTextIsRightAlignedAndOnlyColumnSectionsAreHandled)
{
  Open();
  LoadFixture();
  TextRecorder recorder(QSize(200, 20));
  QPainter painter(&recorder);
  HCanvas canvas(painter);
  // A cell 100 pixels wide at x 100..199.
  const MyRect cell{100, 0, 199, 15};
  EXPECT_TRUE(form->listDrawItemSection(form->list, canvas, 0, 0, cell, 0));
  ASSERT_EQ(recorder.Texts().size(), 1u);
  EXPECT_EQ(recorder.Texts()[0].text, "1");
  // A one-character text that starts past x 180 is set against the right edge.
  EXPECT_GT(recorder.Texts()[0].start.x(), 180) << "right-aligned";
  // The form has sections 0 to 4, so section 5 is refused, gets no text and draws nothing.
  EXPECT_FALSE(form->listDrawItemSection(form->list, canvas, 0, 5, cell, 0));
  EXPECT_FALSE(form->CellText(0, 5).has_value());
  EXPECT_EQ(recorder.Texts().size(), 1u);
}

TEST_F(ListFormTest, AFieldOfAMissingSentenceShowsAnEmptyCell)
{
  // A record with only RMC has no GGA, so section 3, GGA Lat, is empty.
  DataGPS onlyRmc;
  onlyRmc.Flags = GPS_RMC;
  track.Append(onlyRmc);
  Open();
  EXPECT_EQ(*form->CellText(0, 3), "");
  const auto painted = PaintedCells();
  EXPECT_EQ(painted.count({0, 3}), 0u);
  EXPECT_EQ(painted.at({0, 0}), "1");
}

TEST_F(ListFormTest, FollowsLoadsClearsAndTheCurrentRecord)
{
  Open();
  DataGPS record;
  for (int i = 0; i < 1000; ++i)
    track.Append(record);
  track.NotifyChanged();
  EXPECT_EQ(form->list->ItemsCount(), 1000);
  track.SelectRecord(900);
  EXPECT_EQ(form->list->ItemIndex(), 900);
  const int top = form->list->TopIndex();
  EXPECT_LE(top, 900);
  // The rows that fit are the viewport height divided by the item height, so row 900 lies between
  // the top and that bound.
  EXPECT_GT(top + form->list->viewport()->height() / form->list->ItemHeight(), 900)
      << "scrolled into view";

  track.Clear();
  track.NotifyChanged();
  EXPECT_EQ(form->list->ItemsCount(), 0);
  EXPECT_EQ(form->list->ItemIndex(), -1);
  LoadFixture();
  EXPECT_EQ(form->list->ItemsCount(), 2);
}

// A live source appends records: a table showing its last row follows the end, one scrolled
// elsewhere keeps its place; the selected row stays either way.
TEST_F(ListFormTest, AppendedRecordsAreFollowedOnlyFromTheEnd)
{
  struct Case {
    const char* name;
    bool scrolledUp;
  };
  for (const Case& c : {Case{"at the end", false}, Case{"scrolled up", true}}) {
    SCOPED_TRACE(c.name);
    // The track is emptied and announced before each open, so the list starts at 0 items.
    track.Clear();
    track.NotifyChanged();
    Open();
    HBkList& list = *form->list;
    DataGPS record;
    for (int i = 0; i < 200; ++i)
      track.Append(record);
    // NotifyAppended takes the index of the first new record.
    track.NotifyAppended(0);
    ASSERT_EQ(list.ItemsCount(), 200);
    list.SetItemIndex(150);
    // A top of 200 is past the last row, which leaves the last item in view; 40 leaves it scrolled
    // up.
    list.SetTopIndex(c.scrolledUp ? 40 : 200);
    const int top = list.TopIndex();
    ASSERT_EQ(list.ShowsLastItem(), !c.scrolledUp);

    for (int epoch = 0; epoch < 3; ++epoch) {
      const int first = track.Count();
      for (int i = 0; i < 5; ++i)
        track.Append(record);
      track.NotifyAppended(first);
    }

    // 200 plus 3 times 5 appended records gives 215; a list at the end moves its top by those same
    // 15 rows.
    EXPECT_EQ(list.ItemsCount(), 215);
    EXPECT_EQ(list.ItemIndex(), 150);
    EXPECT_EQ(list.ShowsLastItem(), !c.scrolledUp);
    if (c.scrolledUp)
      EXPECT_EQ(list.TopIndex(), top);
    else
      EXPECT_EQ(list.TopIndex(), top + 15);
  }
}

// The row numbers' column widens as the numbers grow longer.
TEST_F(ListFormTest, AppendedRecordsWidenTheColumnsForTheirTexts)
{
  Open();
  DataGPS record;
  for (int i = 0; i < 9; ++i)
    track.Append(record);
  track.NotifyAppended(0);
  const int narrow = form->header->sectionSize(0);
  for (int i = 0; i < 99991; ++i)
    track.Append(record);
  // 9 plus 99991 gives 100000 records, so the row numbers grow from one digit to six and the
  // column is refitted to them.
  track.NotifyAppended(9);
  EXPECT_GT(form->header->sectionSize(0), narrow);
  EXPECT_EQ(form->header->sectionSize(0), form->FittingWidth(0));
}

TEST_F(ListFormTest, DoubleClickMakesTheRowTheCurrentRecordOnlyWithASelection)
{
  SelectCounter counter;
  track.SubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
  Open();
  LoadFixture();
  const int rowHeight = form->list->ItemHeight();
  // Five rows down is below the fixture's two rows, so nothing is selected and nobody is told.
  QTest::mouseDClick(form->list->viewport(), Qt::LeftButton, {}, QPoint(10, 5 * rowHeight));
  EXPECT_TRUE(counter.indexes.empty()) << "below the rows, nothing selected";
  // Three pixels into the second row selects index 1, which the track announces once.
  QTest::mouseDClick(form->list->viewport(), Qt::LeftButton, {}, QPoint(10, rowHeight + 3));
  EXPECT_EQ(counter.indexes, (std::vector<int>{1}));
  // The counter is unsubscribed before it goes out of scope.
  track.UnsubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
}

// The row with the focus is the current record of every view: a click and the keys that move
// the focus make it so, and the table's own notification leaves its selection of several rows
// and its scroll place alone.
TEST_F(ListFormTest, ClicksAndKeysMakeTheFocusedRowCurrentKeepingTheSelection)
{
  DataGPS record;
  for (int i = 0; i < 100; ++i)
    track.Append(record);
  SelectCounter counter;
  track.SubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
  Open();
  // A second table on the same track must follow each current record the first one sets.
  TListForm other(track, settings);
  track.NotifyChanged();
  HBkList& list = *form->list;
  const int rowHeight = list.ItemHeight();
  // A page is the visible rows minus one, so PageDown from row 3 lands on 3 plus page.
  const int page = list.viewport()->height() / rowHeight - 1;
  // Turns a record index into a viewport point 3 pixels inside its row, taking the scroll into
  // account.
  const auto rowAt = [&](int row) { return QPoint(10, (row - list.TopIndex()) * rowHeight + 3); };

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowAt(2));
  EXPECT_EQ(track.CurrentRecord(), 2);
  struct Step {
    Qt::Key key;
    int current;
  };
  const Step steps[] = {{Qt::Key_Down, 3},         {Qt::Key_PageDown, 3 + page}, {Qt::Key_End, 99},
                        {Qt::Key_PageUp, 99 - page}, {Qt::Key_Home, 0},          {Qt::Key_Up, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.current);
    QTest::keyClick(&list, step.key);
    EXPECT_EQ(track.CurrentRecord(), step.current);
    EXPECT_EQ(other.list->ItemIndex(), step.current);
  }
  // Up on the first row moves nothing and tells nobody.
  EXPECT_EQ(counter.indexes, (std::vector<int>{2, 3, 3 + page, 99, 99 - page, 0}));

  // After Home the anchor is row 0, so Shift with row 4 selects rows 0 to 4, and Ctrl adds row 7
  // and makes it current.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(4));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(7));
  EXPECT_EQ(track.CurrentRecord(), 7);
  const std::vector<HRowSelection::Run> runs = list.SelectedRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].First, 0);
  EXPECT_EQ(runs[0].Last, 4);
  EXPECT_EQ(runs[1].First, 7);
  EXPECT_EQ(runs[1].Last, 7);
  EXPECT_EQ(other.list->SelectedRuns().size(), 1u) << "another table shows the current row alone";
  track.UnsubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
}

// Options can leave it to the double click, as the table always did: a click only selects.
TEST_F(ListFormTest, WithoutOneClickSelectingOnlyTheDoubleClickMakesTheRowCurrent)
{
  // Written before the form opens, because the form reads the option when it is built.
  settings.WriteBool("ClickSelects", false);
  SelectCounter counter;
  track.SubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
  Open();
  LoadFixture();
  const int rowHeight = form->list->ItemHeight();
  QTest::mouseClick(form->list->viewport(), Qt::LeftButton, {}, QPoint(10, rowHeight + 3));
  // Up still moves the list's own index to 0, but with the option off it sets no current record.
  QTest::keyClick(form->list, Qt::Key_Up);
  EXPECT_EQ(form->list->ItemIndex(), 0);
  EXPECT_TRUE(counter.indexes.empty());
  QTest::mouseDClick(form->list->viewport(), Qt::LeftButton, {}, QPoint(10, rowHeight + 3));
  EXPECT_EQ(counter.indexes, (std::vector<int>{1}));
  track.UnsubscribeSelect(BindMethod<&SelectCounter::Selected>(&counter));
}

TEST_F(ListFormTest, SavedSetLoadsItsColumnsAndWidths)
{
  Open();
  ShowColumns({5, 0, 7});
  // Section 1 is the first chosen column, field 5, because N takes section 0.
  form->header->resizeSection(1, 77);
  const std::vector<int> widths = SectionWidths();
  Name("mine");
  form->btnSaveClick();
  HConfigItem* set = Table()->FindItem("mine");
  ASSERT_NE(set, nullptr);
  // The set keeps its columns as the item's own string, and each section's width under SecN.
  EXPECT_STREQ(set->GetString("", nullptr), "\x06\x01\x08");
  EXPECT_EQ(set->GetInt("Sec1", 0), 77);
  EXPECT_EQ(set->GetInt("Sec3", 0), widths[3]);

  // Showing other columns and then loading the set, still named "mine", brings back its columns
  // and widths.
  ShowColumns({1});
  form->btnSetClick();
  EXPECT_EQ(ColumnsOf(form->Columns()), (std::vector<int>{5, 0, 7}));
  EXPECT_EQ(SectionWidths(), widths);
  EXPECT_EQ(SectionTexts()[1], FieldName(5));
}

TEST_F(ListFormTest, SavingWithoutANameOrColumnsChangesNothing)
{
  Open();
  struct Case {
    const char* name;
    std::vector<int> columns;
  };
  // An empty name, an empty column list, and names with a slash or a backslash are each refused.
  const Case cases[] = {{"", {0, 1}}, {"empty", {}}, {"a/b", {0, 1}}, {"\\x", {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowColumns(c.columns);
    Name(c.name);
    form->btnSaveClick();
    EXPECT_EQ(Table()->Count(), 0);
  }
}

TEST_F(ListFormTest, SixtyColumnsAreStoredAsFifty)
{
  Open();
  std::vector<int> sixty;
  // The field ids repeat so that every one stays valid.
  for (int i = 0; i < 60; ++i)
    sixty.push_back(i % FieldCount());
  ShowColumns(sixty);
  Name("wide");
  form->btnSaveClick();
  EXPECT_EQ(std::string(Table()->FindItem("wide")->GetString("", "")).size(), 50u);
  form->btnSetClick();
  EXPECT_EQ(ColumnsOf(form->Columns()), std::vector<int>(sixty.begin(), sixty.begin() + 50));
  // 50 loaded columns plus N make 51 sections.
  EXPECT_EQ(form->header->SectionCount(), 51);
}

TEST_F(ListFormTest, LoadingAnUnknownNameKeepsTheColumnsAndLeavesAnEmptyEntry)
{
  Open();
  Name("ghost");
  // An unknown name keeps the default columns {0, 1, 2, 3} but adds an empty "ghost" entry, which
  // the drop-down then lists.
  form->btnSetClick();
  EXPECT_EQ(ColumnsOf(form->Columns()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"ghost"}));
  form->cbKeyNumDropDown();
  ASSERT_EQ(form->cbKeyNum->count(), 1);
  EXPECT_EQ(form->cbKeyNum->itemText(0), "ghost");
}

TEST_F(ListFormTest, DropDownListsTheSetsInOrderAndClearsTheName)
{
  Open();
  for (const char* name : {"walk", "car", "boat"}) {
    Name(name);
    form->btnSaveClick();
  }
  // Opening the drop-down clears the name and lists the sets in the order they were saved, not
  // sorted.
  form->cbKeyNumDropDown();
  EXPECT_EQ(form->cbKeyNum->currentText(), "");
  std::vector<std::string> items;
  for (int i = 0; i < form->cbKeyNum->count(); ++i)
    items.push_back(form->cbKeyNum->itemText(i).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"walk", "car", "boat"}));
}

TEST_F(ListFormTest, DeleteRemovesOnlyTheNamedSet)
{
  Open();
  for (const char* name : {"a", "b"}) {
    Name(name);
    form->btnSaveClick();
  }
  // "zzz", "/" and "" match no set and change nothing; "a" removes only that set.
  for (const char* name : {"zzz", "/", "", "a"}) {
    Name(name);
    form->btnDeleteClick();
  }
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(form->cbKeyNum->currentText(), "a") << "the name stays";
  EXPECT_NE(Table()->FindItem("b/Sec0"), nullptr) << "the set keeps its widths";
}

TEST_F(ListFormTest, CopyPutsTheSelectedRowsOnTheClipboardAfterTheColumnNames)
{
  Open();
  LoadFixture();
  // A sentinel shows whether the copy wrote anything.
  QGuiApplication::clipboard()->setText("before");
  QTest::keyClick(form->list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "no row selected";

  form->list->SetItemIndex(1);
  form->list->setFocus();
  QTest::keyClick(form->list, Qt::Key_C, Qt::ControlModifier);
  const QString header = "N\tTime\tValid\tGGA Lat\tGGA Lon\n";
  // The Valid column lists the record's sentences, each followed by a space, the last one too.
  const QString second = "2\t12-03-2019 10:51:53.408\tGGA GSA GSV RMC VTG \t50.840203\t4.347108\n";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), header + second);
  // Shift selects a range of rows, Ctrl one more or one less.
  QTest::mouseClick(form->list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(10, form->list->ItemHeight() / 2));
  QTest::keyClick(form->list, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 4); // the names, two rows and the empty rest after the last newline
  EXPECT_TRUE(lines[1].startsWith("1\t"));
  EXPECT_EQ(lines[2] + '\n', second);
  // Ctrl on row 0 takes it back out, so only row 1 is copied again.
  QTest::mouseClick(form->list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(10, form->list->ItemHeight() / 2));
  QTest::keyClick(form->list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), header + second);
  EXPECT_EQ(form->list->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_TRUE(form->list->actions().contains(form->actCopy));
}

TEST_F(ListFormTest, ConfigButtonTakesTheDialogsColumnsOnlyOnOk)
{
  Open();
  const auto answer = [](bool ok) {
    // The dialog is modal, so a zero timer answers it from inside its own event loop after
    // btnCfgClick opens it. An ASSERT here returns only from this lambda.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<TCfgColsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Removes every chosen column by deleting the first one until none is left.
      while (dialog->Chosen().GetCount() > 0) {
        dialog->list->SetItemIndex(0);
        dialog->btnDelClick();
      }
      (ok ? dialog->btnOk : dialog->btnCancel)->click();
    });
  };
  answer(false);
  form->btnCfgClick();
  EXPECT_EQ(ColumnsOf(form->Columns()), (std::vector<int>{0, 1, 2, 3}));
  answer(true);
  form->btnCfgClick();
  // With Ok every column is dropped, so only the N section remains; Cancel left the defaults.
  EXPECT_TRUE(ColumnsOf(form->Columns()).empty());
  EXPECT_EQ(SectionTexts(), (std::vector<std::string>{"N"}));
}

} // namespace
