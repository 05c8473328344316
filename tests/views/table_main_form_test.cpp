/*
 * Drives the main window's table command and a loaded log through its MDI area. Each trigger of T1
 * adds a table child window that deletes itself when closed. A double click on a table row sets
 * the track's current record, which the path window then shows. Because the windows share one
 * track, each view is checked through the track and the other windows, not only through the one
 * clicked.
 */
#include "app/app_test_util.h"
#include "views/list_form.h"
#include "views/path_form.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

namespace {

using TableMainFormTest = MainFormTest;

TEST_F(TableMainFormTest, TableCommandOpensChildWindowsThatLeaveTheTrackWhenClosed)
{
  TMainForm& main = Start();
  ASSERT_TRUE(main.T1->isEnabled());
  // Each trigger opens another table, so two triggers give two child windows.
  main.T1->trigger();
  main.T1->trigger();
  const QList<QMdiSubWindow*> children = main.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 2);
  auto* table = qobject_cast<TListForm*>(children[0]->widget());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(children[0]->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(children[0]->windowTitle(), "GPS data list");

  QPointer<QMdiSubWindow> closed(children[0]);
  closed->close();
  // The close only schedules the deletion; processing the deferred deletes destroys the window and
  // nulls the QPointer.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  // The table still open is now the first child and must show the loaded log's two records.
  ASSERT_TRUE(main.LoadFile(QString::fromStdString(TRACKEL_TEST_DATA_DIR "/table-small.nmea")));
  auto* open = qobject_cast<TListForm*>(main.MdiArea()->subWindowList()[0]->widget());
  EXPECT_EQ(open->list->ItemsCount(), 2);
  track.SelectRecord(1);
  EXPECT_EQ(open->list->ItemIndex(), 1);
}

// A double click on a table row makes it the current record of every view: the path's status
// bar shows it at once, numbered as the table numbers it.
TEST_F(TableMainFormTest, DoubleClickOnARowShowsInThePath)
{
  TMainForm& main = Start();
  main.show();
  ASSERT_TRUE(main.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  const QList<QMdiSubWindow*> children = main.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 3);
  auto* table = qobject_cast<TListForm*>(children[0]->widget());
  auto* path = qobject_cast<TPathForm*>(children[2]->widget());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(path, nullptr);
  const int row = 10;
  // A point 2 pixels below the top of row 10 in the viewport, inside that row.
  QTest::mouseDClick(table->list->viewport(), Qt::LeftButton, {},
                     QPoint(10, row * table->list->ItemHeight() + 2));
  EXPECT_EQ(track.CurrentRecord(), row);
  // The table numbers rows from 1, so row index 10 reads 11, as the path's status bar must.
  EXPECT_EQ(*table->CellText(row, 0), "11");
  EXPECT_EQ(path->CurrentIndex(), row);
  EXPECT_EQ(path->StatusText(4), "11");
  EXPECT_FALSE(path->StatusText(1).isEmpty());
}

} // namespace
