// Beside the log line the main window names the filter's reason for the current record, and
// follows a new current record, a new filter and a new track.

#include "app_test_util.h"

#include "app/filter_panel.h"
#include "app/log_combo_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <fstream>

namespace {

using MainFormStatusTest = MainFormTest;

TEST_F(MainFormStatusTest, TheCurrentRecordsFilterReasonShowsBesideTheLogLine)
{
  TMainForm& form = Start();
  form.show();
  // The reason label starts empty, right of the log control and centred on the same line.
  const QLabel& reason = *form.ReasonLabel();
  EXPECT_EQ(reason.text(), "");
  EXPECT_GE(reason.geometry().left(), form.LogControl()->geometry().right());
  EXPECT_EQ(reason.geometry().center().y(), form.LogControl()->geometry().center().y());

  const std::string log = folder.File("gga-only.nmea");
  // Both records have HDOP 2.25, so the DOP limit alone decides whether each is rejected.
  std::ofstream(log) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
                        "$GPGGA,105154,5050.4130,N,00420.8270,E,1,04,2.25,109.44,M,,M,,*5C\n";
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(log)));
  track.SelectRecord(1);
  EXPECT_EQ(reason.text(), "") << "a good record";
  // At a limit of 2 the current record is rejected with its reason; at 3 it passes. The label
  // follows each Refilter without the record being selected again.
  form.FilterPanel()->edtDOPMin->setText("2");
  form.FilterPanel()->btnRefilter->click();
  EXPECT_EQ(reason.text(), "HDOP 2.25 > 2.00");
  form.FilterPanel()->edtDOPMin->setText("3");
  form.FilterPanel()->btnRefilter->click();
  EXPECT_EQ(reason.text(), "");
  form.FilterPanel()->edtDOPMin->setText("2");
  form.FilterPanel()->btnRefilter->click();
  // Selecting another record updates the label, and Clear leaves no current record and an empty
  // label.
  track.SelectRecord(0);
  EXPECT_EQ(reason.text(), "HDOP 2.25 > 2.00");
  form.mnuClearClick();
  EXPECT_EQ(reason.text(), "") << "no current record";
}

} // namespace
