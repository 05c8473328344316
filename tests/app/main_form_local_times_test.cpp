// The option "Show times in this computer's time zone": off at a first start; on Ok in Options
// the open views show local times at once, and the next start keeps the choice.

#include "app_test_util.h"

#include "app/config_form.h"
#include "common/local_times.h"
#include "views/data_graph_form.h"
#include "views/list_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {

using MainFormLocalTimesTest = MainFormTest;

template <class View> View* ChildOf(const TMainForm& form)
{
  for (QMdiSubWindow* child : form.MdiArea()->subWindowList()) {
    if (auto* view = qobject_cast<View*>(child->widget()))
      return view;
  }
  return nullptr;
}

// Sets the option in the Options dialog the command opens and ends it with Ok.
void ChooseLocalTimes(TMainForm& form, bool local)
{
  QTimer::singleShot(0, &form, [local] {
    auto* dialog = qobject_cast<TConfigForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->chLocalTimes->setChecked(local);
    dialog->btnOk->click();
  });
  form.mnuConfig->trigger();
}

TEST_F(MainFormLocalTimesTest, OkInOptionsShowsLocalTimesInTheOpenViewsAndTheNextStartKeepsIt)
{
  LocalTimesIn berlin("Europe/Berlin");
  TMainForm& form = Start();
  EXPECT_EQ(DisplayZone(), TimeZoneShown::Utc) << "the option is off at a first start";
  ASSERT_TRUE(form.LoadFile(TRACKEL_TEST_DATA_DIR "/dst-changes.nmea"));
  TListForm* table = ChildOf<TListForm>(form);
  TDataGraphForm* graph = ChildOf<TDataGraphForm>(form);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(graph, nullptr);
  track.SelectRecord(4);
  EXPECT_EQ(table->CellText(4, 1)->trimmed(), "31-03-2019 01:00:00");
  EXPECT_EQ(graph->StatusText(TDataGraphForm::kTimePanel), "31-03-2019 01:00:00 UTC");

  ChooseLocalTimes(form, true);
  EXPECT_TRUE(form.Settings().ReadBool("LocalTimes", false));
  EXPECT_EQ(table->CellText(4, 1)->trimmed(), "31-03-2019 03:00:00 CEST");
  EXPECT_EQ(graph->StatusText(TDataGraphForm::kTimePanel), "31-03-2019 03:00:00 CEST");

  ASSERT_TRUE(form.SaveMainSettings(false));
  window.reset();
  TMainForm& again = Start();
  EXPECT_EQ(DisplayZone(), TimeZoneShown::Local);
  ChooseLocalTimes(again, false);
  EXPECT_EQ(DisplayZone(), TimeZoneShown::Utc);
}

} // namespace
