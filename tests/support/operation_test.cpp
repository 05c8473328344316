/*
 * Tests HOperation's nesting levels and the progress window it drives. Each test installs a
 * RecordingProgressSink, which counts window creation and destruction, records every update and
 * can act like a user inside an update. SetUp fails if an earlier test left a window open. The
 * tests fix that a window without text stays hidden, that an argument-less ShowText ends one
 * level, that the window closes when the level reaches zero, that SetPercent clamps, that an abort
 * click is reported once, and that every call keeps the caller's last error.
 */
#include "progress_test_sink.h"
#include "support/error.h"
#include "support/operation.h"

#include "common/scoped_global.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class OperationTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Tests share the progress window state, so a window left open would make created and
    // destroyed counts wrong here.
    ASSERT_EQ(ProgressFormState(), nullptr) << "an earlier test left a progress window";
  }

  RecordingProgressSink sink;

private:
  ScopedGlobal<ProgressSink*> m_progressSink{SetProgressSink, &sink};
};

TEST_F(OperationTest, LoadingPatternShowsTheWindowAndClosesItAtTheEnd)
{
  HOperation operation;
  {
    operation.BeginOperation();
    // HRop ends one level when it leaves scope, which is what brings the level to 0 and closes the
    // window after the block.
    HRop endLevel(&operation);
    operation.ShowAbort(true);
    EXPECT_EQ(sink.created, 1);
    EXPECT_EQ(operation.Level(), 1);
    // ShowAbort creates the window (created is 1), but no update is sent until there is text.
    EXPECT_TRUE(sink.updates.empty()) << "a window without text stays hidden";
    operation.ShowText("Loading [%s]...\n%d", "track.txt", 120);
    ASSERT_FALSE(sink.updates.empty());
    const ProgressState& shown = sink.updates.back();
    EXPECT_EQ(shown.text, "Loading [track.txt]...\n120");
    EXPECT_TRUE(shown.shown);
    EXPECT_TRUE(shown.abortVisible);
    EXPECT_FALSE(operation.IsAborted());
  }
  EXPECT_EQ(operation.Level(), 0);
  EXPECT_EQ(ProgressFormState(), nullptr);
  EXPECT_EQ(sink.destroyed, 1);
}

TEST_F(OperationTest, NestedLevelsKeepTheWindowUntilTheOuterEnd)
{
  HOperation operation;
  operation.BeginOperation();
  operation.ShowText("outer");
  operation.BeginOperation();
  operation.ShowText("inner");
  EXPECT_EQ(operation.Level(), 2);
  // An argument-less ShowText ends one level; at level 1 the window stays and keeps its last text.
  operation.ShowText();
  ASSERT_NE(ProgressFormState(), nullptr);
  EXPECT_EQ(ProgressFormState()->text, "inner");
  operation.ShowText();
  EXPECT_EQ(ProgressFormState(), nullptr);
  EXPECT_EQ(sink.destroyed, 1);
  // A third call at level 0 leaves the level at 0.
  operation.ShowText();
  EXPECT_EQ(operation.Level(), 0);
}

TEST_F(OperationTest, CreatingTheWindowSetsTheLevelToOne)
{
  HOperation operation;
  operation.BeginOperation();
  operation.BeginOperation();
  // Two BeginOperation calls without a window give level 3. The SetPercent that creates the window
  // sets the level to 1, so a single ShowText then closes it.
  EXPECT_EQ(operation.Level(), 3);
  operation.SetPercent(10);
  EXPECT_EQ(operation.Level(), 1);
  operation.ShowText();
  EXPECT_EQ(ProgressFormState(), nullptr);
}

TEST_F(OperationTest, AbortClickIsReportedOnce)
{
  HOperation operation;
  HRop endLevel(&operation);
  operation.ShowAbort(true);
  bool clicked = false;
  sink.duringEvents = [&] {
    // The callback runs inside FormUpdated, so the click arrives while ShowText is passing events
    // on, as a user's would.
    if (!clicked)
      ProgressAbortClicked();
    clicked = true;
  };
  operation.ShowText("working");
  EXPECT_TRUE(operation.IsAborted());
  // The first IsAborted reports the click and clears it, so the second gives false.
  EXPECT_FALSE(operation.IsAborted());
}

TEST_F(OperationTest, ShowAbortClearsAnEarlierClick)
{
  HOperation operation;
  HRop endLevel(&operation);
  operation.ShowText("working");
  ProgressAbortClicked();
  // ShowAbort(true) drops a click made before it.
  operation.ShowAbort(true);
  EXPECT_FALSE(operation.IsAborted());
}

TEST_F(OperationTest, PercentShowsOrHidesTheBar)
{
  HOperation operation;
  HRop endLevel(&operation);
  operation.ShowText("Setting graph for [%s]...\n%d of %d", "DOP", 1, 2);
  operation.SetPercent(50);
  EXPECT_EQ(sink.updates.back().position, 50);
  operation.SetPercent(0);
  EXPECT_EQ(sink.updates.back().position, 0);
  // 250 is clamped to 100.
  operation.SetPercent(250);
  EXPECT_EQ(ProgressFormState()->position, 100);
}

TEST_F(OperationTest, AnEmptyTextHidesTheWindowAndDropsTheBar)
{
  HOperation operation;
  HRop endLevel(&operation);
  operation.ShowText("working");
  operation.SetPercent(40);
  // Formatting "" through "%s" gives an empty text: the window is hidden and the bar set to 0, but
  // the window object still exists.
  operation.ShowText("%s", "");
  const ProgressState& hidden = sink.updates.back();
  EXPECT_FALSE(hidden.shown);
  EXPECT_EQ(hidden.position, 0);
  ASSERT_NE(ProgressFormState(), nullptr);
}

TEST_F(OperationTest, ATemporaryOperationClosesAWindowHeldOnce)
{
  HOperation operation;
  operation.ShowText("working");
  {
    HOperation temporary;
    // Inside the block the window is still open; destroying the temporary closes it, and the next
    // ShowText must create a second window.
    temporary.ShowText();
    EXPECT_NE(ProgressFormState(), nullptr);
  }
  EXPECT_EQ(ProgressFormState(), nullptr);
  operation.ShowText("again");
  EXPECT_EQ(sink.created, 2);
  operation.ShowText();
  EXPECT_EQ(ProgressFormState(), nullptr);
}

TEST_F(OperationTest, EveryCallKeepsTheCallersLastError)
{
  // Every update now sets EIO in both the last error and errno, so any call that failed to restore
  // the caller's code would show EIO.
  sink.duringEvents = [] {
    SetLastErrorCode(EIO);
    errno = EIO;
  };
  SetLastErrorCode(ENOENT);
  HOperation operation;
  operation.BeginOperation();
  operation.ShowAbort(true);
  EXPECT_EQ(LastErrorCode(), ENOENT);
  operation.ShowText("working");
  EXPECT_EQ(LastErrorCode(), ENOENT);
  operation.SetPercent(30);
  EXPECT_EQ(LastErrorCode(), ENOENT);
  ProgressAbortClicked();
  // Set again after the click so the check below covers only IsAborted.
  SetLastErrorCode(ENOENT);
  EXPECT_TRUE(operation.IsAborted());
  EXPECT_EQ(LastErrorCode(), ENOENT);
  operation.ShowText();
  EXPECT_EQ(LastErrorCode(), ENOENT);
  SetLastErrorCode(0);
}

TEST_F(OperationTest, WithoutASinkLevelsCountAndNothingIsAborted)
{
  // With no sink, levels still count and the clicks and window of the other tests do not happen.
  SetProgressSink(nullptr);
  HOperation operation;
  operation.BeginOperation();
  operation.ShowAbort(true);
  operation.ShowText("quiet");
  EXPECT_FALSE(operation.IsAborted());
  operation.ShowText();
  EXPECT_EQ(ProgressFormState(), nullptr);
}

TEST_F(OperationTest, ProgramOperationIsOneObjectUntilFreed)
{
  HOperation& operation = ProgramOperation();
  EXPECT_EQ(&ProgramOperation(), &operation);
  EXPECT_EQ(operation.Level(), 1);
  EXPECT_EQ(&ProgramPeriod(), &ProgramPeriod());
  // Freed at the end so the shared object does not carry into later tests.
  FreeProgramOperation();
}

} // namespace
