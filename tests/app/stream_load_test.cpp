#include "app_test_util.h"

#include "app/log_combo_box.h"
#include "app/long_operation_form.h"

#include "common/pipe_writer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using MainFormStreamTest = MainFormTest;

// A pipe whose writer stays open and says nothing: the window keeps taking events, the progress
// window shows what was read with Abort, and Abort ends the load keeping what was read.
TEST_F(MainFormStreamTest, ASilentPipeKeepsTheWindowAliveAndAbortEndsTheLoad)
{
  TMainForm& form = Start();
  form.show();
  const std::string pipe = folder.File("receiver");
  const std::string log = "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
                          "$GPGGA,105154,5050.4130,N,00420.8270,E,1,04,2.25,109.44,M,,M,,*5C\n";
  PipeWriter writer(pipe, log, PipeWriter::After::StaySilent);
  const Clock::time_point start = Clock::now();
  Clock::time_point clicked;
  std::string shown;
  bool visible = false;
  QTimer::singleShot(500, &form, [&] {
    clicked = Clock::now();
    THLongOperationForm& progress = *form.ProgressForm();
    visible = progress.isVisible() && progress.AbortButton()->isVisible();
    shown = progress.TextLabel()->text().toStdString();
    progress.AbortButton()->click();
  });

  EXPECT_TRUE(form.LoadFile(QString::fromStdString(pipe)));
  // Bounds that only a window that stopped answering misses, not a busy machine.
  EXPECT_LT(clicked - start, 3s) << "a timer of the window waited too long";
  EXPECT_LT(Clock::now() - clicked, 1s);
  EXPECT_TRUE(visible);
  EXPECT_EQ(shown, "Loading [" + pipe + "]...\n1 items from 2 lines, " + std::to_string(log.size()) + " bytes read");
  EXPECT_EQ(track.Count(), 1);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString("Trackel: [" + pipe + "] (load aborted)"));
  EXPECT_TRUE(prompt.errors.empty());
}

// A stream that is no text log is a failed load: the box names the file and why.
TEST_F(MainFormStreamTest, AnEndlessStreamThatIsNoLogFailsTheLoad)
{
  TMainForm& form = Start();
  EXPECT_FALSE(form.LoadFile("/dev/zero"));
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"Error...|Error loading input file.\nFile: /dev/zero\n"
                                                    "Error: not a text log: NUL bytes where text should be"});
  EXPECT_GE(form.LogControl()->findText("Load stopped: /dev/zero is not a text log: NUL bytes where text should be"), 0);
}

} // namespace
