// The views name the zone of the times they show: UTC as the log gives it, or, once the main
// window says the option changed, Berlin's civil time named CET or CEST. The log's records fall
// around the change to summer time.

#include "common/local_times.h"
#include "common/temp_folder.h"
#include "controls/bk_list_header.h"
#include "controls/value_graph.h"
#include "gps/day_number.h"
#include "gps/filter.h"
#include "gps/gps_data_array.h"
#include "gps/loader_test.h"
#include "views/data_graph_form.h"
#include "views/list_form.h"
#include "views/satellites_form.h"
#include "views/sky_view.h"
#include "views/time_zone_event.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr int kSummerRecord = 4; // 31-03-2019 01:00:00 UTC, the first hour of summer time

class LocalTimesTest : public LoaderTest {
protected:
  void SetUp() override
  {
    LoaderTest::SetUp();
    ASSERT_TRUE(LoadFile(TRACKEL_TEST_DATA_DIR "/dst-changes.nmea"));
  }
  // What the main window does after the option changed.
  static void TellZoneChanged(QWidget& view)
  {
    QEvent changed(TimeZoneChangeEvent());
    QCoreApplication::sendEvent(&view, &changed);
  }

  FilterSettings filter;
};

TEST_F(LocalTimesTest, TableTimesAndTheirHeaderTip)
{
  TListForm table(m_track, m_settings);
  table.show();
  const auto tip = [&table] {
    return table.header->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
  };
  EXPECT_EQ(table.header->SectionText(1), "Time");
  EXPECT_EQ(tip(), "Data packet time: UTC, as the log gives it");
  EXPECT_EQ(table.CellText(kSummerRecord, 1)->trimmed(), "31-03-2019 01:00:00");
  EXPECT_FALSE(table.header->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());

  LocalTimesIn berlin("Europe/Berlin");
  TellZoneChanged(table);
  EXPECT_EQ(tip(), "Data packet time: this computer's local time, its zone named after each time");
  EXPECT_EQ(table.CellText(kSummerRecord - 1, 1)->trimmed(), "31-03-2019 01:59:59 CET");
  const QString summer = table.CellText(kSummerRecord, 1)->trimmed();
  EXPECT_EQ(summer, "31-03-2019 03:00:00 CEST");
  EXPECT_GE(table.header->sectionSize(1), table.header->fontMetrics().horizontalAdvance(summer))
      << "the column fits the longer texts";
}

TEST_F(LocalTimesTest, GraphLabelsAndReadout)
{
  TDataGraphForm graph(m_track, m_settings, filter);
  graph.show();
  m_track.SelectRecord(kSummerRecord);
  const int64_t time = m_track.Record(kSummerRecord)->Time;
  EXPECT_EQ(graph.StatusText(TDataGraphForm::kTimePanel), "31-03-2019 01:00:00 UTC");

  LocalTimesIn berlin("Europe/Berlin");
  TellZoneChanged(graph);
  EXPECT_EQ(graph.StatusText(TDataGraphForm::kTimePanel), "31-03-2019 03:00:00 CEST");
  HGraphScale& scale = graph.graph->HScale();
  EXPECT_EQ(scale.FormatLabel(DayNumber(time)), "03:00:00 CEST\r31-03-2019");
  EXPECT_EQ(scale.FormatLabel(DayNumber(time - 1000)), "01:59:59 CET\r31-03-2019");
  // The values stay on UTC's day numbers: the hour Berlin skips takes no room on the axis.
  EXPECT_DOUBLE_EQ(graph.graph->HScale().CursorValue(), DayNumber(time));
}

TEST_F(LocalTimesTest, SatellitesReadout)
{
  TSatellitesForm satellites(m_track, m_settings);
  satellites.show();
  m_track.SelectRecord(kSummerRecord);
  const auto title = [&satellites] { return satellites.View()->Scene().Title; };
  EXPECT_NE(title().find("   31-03-2019 01:00:00 UTC   "), std::string::npos) << title();

  LocalTimesIn berlin("Europe/Berlin");
  TellZoneChanged(satellites);
  EXPECT_NE(title().find("   31-03-2019 03:00:00 CEST   "), std::string::npos) << title();
}

} // namespace
