#include "app/app_test_util.h"
#include "views/list_form.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

using TableMainFormTest = MainFormTest;

TEST_F(TableMainFormTest, TableCommandOpensChildWindowsThatLeaveTheTrackWhenClosed)
{
  TMainForm& main = Start();
  ASSERT_TRUE(main.T1->isEnabled());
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
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  ASSERT_TRUE(main.LoadFile(QString::fromStdString(TRACKEL_TEST_DATA_DIR "/table-small.nmea")));
  auto* open = qobject_cast<TListForm*>(main.MdiArea()->subWindowList()[0]->widget());
  EXPECT_EQ(open->list->ItemsCount(), 2);
  track.SelectRecord(1);
  EXPECT_EQ(open->list->ItemIndex(), 1);
}

} // namespace
