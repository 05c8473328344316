/*
 * Tests the column configuration dialog, which edits a GPSColArray of chosen field ids. Its list
 * shows the chosen columns and listAll shows every field in id order. Add, Del, Up and Down and
 * double clicks change the chosen columns and the selection. The static Execute runs the dialog
 * modally and returns whether Ok was pressed, storing the window placement in the settings. The
 * fixture comes from TableSettingsTest, which provides settings, SetColumns and ColumnsOf.
 */
#include "table_test_util.h"
#include "text_recorder.h"

#include "controls/bk_list_header.h"
#include "gps/field_catalogue.h"
#include "views/cfg_cols_form.h"

#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

class CfgColsFormTest : public TableSettingsTest {
protected:
  // The dialog shown without its modal loop, on the given chosen columns and selections.
  TCfgColsForm& Open(const std::vector<int>& chosen, int chosenSelection = -1,
                     int allSelection = -1)
  {
    // Each Open replaces the previous dialog, so every table case starts from its own columns.
    dialog = std::make_unique<TCfgColsForm>(settings);
    SetColumns(dialog->Chosen(), chosen);
    dialog->show();
    // The selections are set after show, on lists that already hold their items.
    dialog->list->SetItemIndex(chosenSelection);
    dialog->listAll->SetItemIndex(allSelection);
    return *dialog;
  }
  std::vector<int> Chosen() { return ColumnsOf(dialog->Chosen()); }
  // Runs the modal dialog on the columns and presses Ok or Cancel after deleting the first column.
  bool Execute(GPSColArray& columns, bool ok)
  {
    // A zero-delay timer only fires once Execute's modal loop is running, so the dialog it finds
    // is the one Execute shows.
    QTimer::singleShot(0, [ok] {
      auto* shown = qobject_cast<TCfgColsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(shown, nullptr);
      shown->list->SetItemIndex(0);
      shown->btnDelClick();
      (ok ? shown->btnOk : shown->btnCancel)->click();
    });
    // Execute blocks until the timer presses a button, and returns true only for Ok.
    return TCfgColsForm::Execute(settings, nullptr, columns);
  }

  std::unique_ptr<TCfgColsForm> dialog;
};

TEST_F(CfgColsFormTest, ShowingListsTheChosenAndEveryField)
{
  Open({5, 0});
  EXPECT_EQ(dialog->windowTitle(), "Cols configuration...");
  EXPECT_EQ(dialog->list->ItemsCount(), 2);
  ASSERT_EQ(dialog->AllFields().GetCount(), FieldCount());
  for (int field = 0; field < FieldCount(); ++field)
    EXPECT_EQ(*dialog->AllFields().At(field), field);
  EXPECT_EQ(dialog->listAll->ItemsCount(), FieldCount());
  EXPECT_EQ(dialog->HeaderControl1->SectionText(0), "Name");
  EXPECT_EQ(dialog->HeaderControl2->SectionText(1), "Description");
  EXPECT_EQ(dialog->HeaderControl1->sectionSize(1), 500);
}

TEST_F(CfgColsFormTest, RowsShowNameAndDescriptionLeftAligned)
{
  Open({5, 0});
  TextRecorder recorder(dialog->list->viewport()->size());
  dialog->list->viewport()->render(&recorder);
  std::vector<std::string> texts;
  for (const DrawnText& drawn : recorder.Texts())
    texts.push_back(drawn.text.toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{FieldName(5), FieldDescription(5), FieldName(0),
                                             FieldDescription(0)}));
  // The name starts about 2 pixels from the left, and the description about 2 pixels past 150.
  EXPECT_NEAR(recorder.Texts()[0].start.x(), 2, 1);
  EXPECT_NEAR(recorder.Texts()[1].start.x(), 152, 1);
}

TEST_F(CfgColsFormTest, AddTakesTheBottomSelectionOnceAfterTheTopSelection)
{
  struct Case {
    const char* name;
    int chosenSelection;
    int allSelection;
    std::vector<int> expected;
    int selected;
  };
  // Add puts the selected field of listAll into list, never twice, just after list's selection or
  // at the end. The new row becomes selected; with nothing selected in listAll nothing changes.
  const Case cases[] = {
      {"nothing selected below", 0, -1, {0, 5}, 0},
      {"already chosen", -1, 5, {0, 5}, -1},
      {"appended without a selection", -1, 7, {0, 5, 7}, 2},
      {"inserted after the selection", 0, 7, {0, 7, 5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open({0, 5}, c.chosenSelection, c.allSelection);
    dialog->btnAddClick();
    EXPECT_EQ(Chosen(), c.expected);
    EXPECT_EQ(dialog->list->ItemsCount(), int(c.expected.size()));
    EXPECT_EQ(dialog->list->ItemIndex(), c.selected);
  }
}

TEST_F(CfgColsFormTest, DelRemovesTheSelectedColumn)
{
  Open({0, 5, 7});
  // With no selection (Open's default -1), Del does nothing.
  dialog->btnDelClick();
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 5, 7}));
  dialog->list->SetItemIndex(1);
  dialog->btnDelClick();
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 7}));
  EXPECT_EQ(dialog->list->ItemsCount(), 2);
}

TEST_F(CfgColsFormTest, UpAndDownMoveTheSelectionWithinTheList)
{
  struct Case {
    bool up;
    int selection;
    std::vector<int> expected;
    int selected;
  };
  // Up on the first row, Down on the last row and either with no selection change nothing;
  // otherwise the selection follows the moved field.
  const Case cases[] = {
      {true, 0, {0, 5, 7}, 0},  {true, 2, {0, 7, 5}, 1},  {true, -1, {0, 5, 7}, -1},
      {false, 2, {0, 5, 7}, 2}, {false, 0, {5, 0, 7}, 1}, {false, -1, {0, 5, 7}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << c.selection);
    Open({0, 5, 7}, c.selection);
    c.up ? dialog->btnUpClick() : dialog->btnDnClick();
    EXPECT_EQ(Chosen(), c.expected);
    EXPECT_EQ(dialog->list->ItemIndex(), c.selected);
  }
}

TEST_F(CfgColsFormTest, DoubleClicksAddBelowAndDeleteAbove)
{
  Open({0});
  const int row = dialog->listAll->ItemHeight();
  // Row 3 of listAll is field 3.
  QTest::mouseDClick(dialog->listAll->viewport(), Qt::LeftButton, {}, QPoint(10, 3 * row + 2));
  EXPECT_EQ(Chosen(), (std::vector<int>{0, 3}));
  // Double-clicking list's first row deletes field 0.
  QTest::mouseDClick(dialog->list->viewport(), Qt::LeftButton, {}, QPoint(10, 2));
  EXPECT_EQ(Chosen(), (std::vector<int>{3}));
}

TEST_F(CfgColsFormTest, CancelLeavesTheColumnsAndStoresNoPlacement)
{
  GPSColArray columns;
  SetColumns(columns, {0, 1, 2});
  EXPECT_FALSE(Execute(columns, false));
  EXPECT_EQ(ColumnsOf(columns), (std::vector<int>{0, 1, 2}));
  // The width key still reads -1, not a window width.
  EXPECT_EQ(settings.ReadInt("CfgColWindow/W", 0), -1);
}

TEST_F(CfgColsFormTest, OkHandsBackTheColumnsAndStoresThePlacement)
{
  GPSColArray columns;
  SetColumns(columns, {0, 1, 2});
  EXPECT_TRUE(Execute(columns, true));
  // Ok hands back the columns as they stand after the timer's delete of the first row.
  EXPECT_EQ(ColumnsOf(columns), (std::vector<int>{1, 2}));
  EXPECT_GE(settings.ReadInt("CfgColWindow/W", 0), 400);

  // The next dialog opens where this one was.
  settings.WriteInt("CfgColWindow/W", 450);
  // A new dialog takes its width from the stored placement.
  TCfgColsForm next(settings);
  EXPECT_EQ(next.width(), 450);
}

} // namespace
