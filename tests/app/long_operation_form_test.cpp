/*
 * Tests THLongOperationForm, the modal progress window that HOperation calls reach through the
 * progress sink. The fixture installs its form as that sink for the fixture's lifetime, so every
 * HOperation call in a test lands on it. The tests follow the window through nested begins and
 * ends, the stacking of label, bar and Abort button, a one-shot abort flag, and translation by
 * locale. In the last test, a real load in the main window reads a stepping clock, so its progress
 * updates come at a fixed pace.
 */
#include "app_test_util.h"

#include "app/long_operation_form.h"
#include "app/program_translation.h"
#include "common/scoped_global.h"

#include "support/operation.h"
#include "support/period_timer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Every reading is 100 ms after the one before, so the progress period passes every fourth.
int64_t g_now = 0;
// g_now is never reset, so readings keep rising across tests; only the gaps between them matter.
int64_t SteppingClock()
{
  return g_now += 100;
}

class LongOperationFormTest : public testing::Test {
protected:
  THLongOperationForm form;

private:
  // Declared after form, so it is destroyed first and whatever it undoes happens while the form
  // still exists.
  ScopedGlobal<ProgressSink*> m_progressSink{SetProgressSink, &form};
};

TEST_F(LongOperationFormTest, AppearsWithTheFirstTextAndGoesAtTheOuterEnd)
{
  HOperation operation;
  operation.BeginOperation();
  operation.ShowAbort(true);
  // BeginOperation and ShowAbort alone keep the form hidden; it appears with the first text, even
  // inside a second nesting.
  EXPECT_FALSE(form.isVisible()) << "nothing to say yet";
  operation.BeginOperation();
  // The text is formatted printf-style, and brackets and line breaks pass through unchanged.
  operation.ShowText("Loading [x]...\n%d", 5);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), &form) << "other windows get no input";
  EXPECT_EQ(form.windowTitle(), "Working...");
  EXPECT_EQ(form.AbortButton()->text(), "Abort");
  EXPECT_EQ(form.TextLabel()->text(), "Loading [x]...\n5");
  // Each ShowText() with no arguments closes one level, so two begins need two ends before the
  // form hides and stops being modal.
  operation.ShowText(); // inner end
  EXPECT_TRUE(form.isVisible());
  operation.ShowText(); // outer end
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LongOperationFormTest, BarAndAbortStackBelowATwoLineText)
{
  HOperation operation;
  operation.ShowText("one line");
  // This one-line height is the base that the two-line label must exceed.
  const int oneLine = form.TextLabel()->height();
  operation.ShowText("first\nsecond");
  const QLabel& label = *form.TextLabel();
  EXPECT_GT(label.height(), oneLine);
  EXPECT_FALSE(form.ProgressBar()->isVisible());
  EXPECT_FALSE(form.AbortButton()->isVisible());

  // Expected layout: the bar 4 px under the label, Abort 2 px under the bar, and the form ending 4
  // px below Abort.
  operation.SetPercent(50);
  operation.ShowAbort(true);
  const QProgressBar& bar = *form.ProgressBar();
  const QPushButton& abort = *form.AbortButton();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.value(), 50);
  EXPECT_EQ(bar.y(), label.height() + 4);
  EXPECT_TRUE(abort.isVisible());
  EXPECT_EQ(abort.y(), bar.y() + bar.height() + 2);
  EXPECT_EQ(form.height(), abort.y() + abort.height() + 4);

  // A percent of 0 hides the bar, and Abort moves up into the bar's place.
  operation.SetPercent(0);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(abort.y(), label.height() + 4);
  operation.ShowText();
}

TEST_F(LongOperationFormTest, AbortClickIsSeenOnceByTheWork)
{
  HOperation operation;
  operation.ShowAbort(true);
  operation.ShowText("working");
  QTest::mouseClick(form.AbortButton(), Qt::LeftButton);
  EXPECT_TRUE(operation.IsAborted());
  // IsAborted reports the click once and then clears, so a second read is false.
  EXPECT_FALSE(operation.IsAborted());
  operation.ShowText();
}

// The texts are English unless the locale's language has a catalogue: Russian has.
TEST(LongOperationFormTextTest, FollowTheLocalesLanguage)
{
  const struct {
    const char* locale;
    bool translated;
    const char* title;
    const char* abort;
  } cases[] = {
      {"ru_RU", true, "Выполняется операция...", "Прервать"},
      {"ru_UA", true, "Выполняется операция...", "Прервать"},
      {"en_US", false, "Working...", "Abort"},
      {"C", false, "Working...", "Abort"},
      {"de_DE", false, "Working...", "Abort"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Each case builds its form after the translation, so the form's texts come from the catalogue
    // in place at that moment; only the Russian locales install one.
    const ProgramTranslation translation{QLocale(c.locale)};
    EXPECT_EQ(translation.Installed(), c.translated);
    const THLongOperationForm form;
    EXPECT_EQ(form.windowTitle().toStdString(), c.title);
    EXPECT_EQ(form.AbortButton()->text().toStdString(), c.abort);
  }
  EXPECT_EQ(THLongOperationForm().AbortButton()->text(), "Abort")
      << "the catalogue goes with the translation";
}

using LoadAbortTest = MainFormTest;

TEST_F(LoadAbortTest, AbortDuringALoadKeepsWhatWasReadAndFreesTheCommands)
{
  TMainForm& form = Start();
  // With the stepping clock, how far the load gets before its first progress update does not
  // depend on the machine's speed.
  const ScopedGlobal<MillisecondClock> clock(SetMillisecondClock, &SteppingClock);
  // Every flag starts at the opposite of its expected value, so a timer that never ran fails each
  // check.
  struct Seen {
    bool formShown = false;
    bool modal = false;
    QString text;
    bool loadEnabled = true;
    bool clearEnabled = true;
    bool exitEnabled = true;
    bool closed = true;
  } seen;
  // Runs inside the first progress update, as a user's click would.
  QTimer::singleShot(0, &form, [&] {
    THLongOperationForm* progress = form.ProgressForm();
    seen.formShown = progress->isVisible();
    seen.modal = QApplication::activeModalWidget() == progress;
    seen.text = progress->TextLabel()->text();
    seen.loadEnabled = form.mnuLoad->isEnabled();
    seen.clearEnabled = form.mnuClear->isEnabled();
    seen.exitEnabled = form.mnuExit->isEnabled();
    // close() called during the load must return false.
    seen.closed = form.close();
    // The load sees the click at its next progress check and stops, keeping the records read so
    // far.
    QTest::mouseClick(progress->AbortButton(), Qt::LeftButton);
  });
  const std::string path = NmeaLog("telit-he910.log");
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(path)));

  EXPECT_TRUE(seen.formShown);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.text, QString::fromStdString("Loading [" + path + "]...\n0"));
  EXPECT_FALSE(seen.loadEnabled);
  EXPECT_FALSE(seen.clearEnabled);
  EXPECT_FALSE(seen.exitEnabled);
  EXPECT_FALSE(seen.closed) << "the window stays while the load runs";
  // No question was asked, so neither the refused close nor the abort prompted the user.
  EXPECT_TRUE(prompt.questions.empty());

  EXPECT_NE(LogText().find("items from 4 lines\n"), std::string::npos);
  EXPECT_NE(LogText().find(": Load aborted: kept "), std::string::npos);
  EXPECT_LT(track.Count(), 224);
  EXPECT_FALSE(form.ProgressForm()->isVisible());
  EXPECT_TRUE(form.mnuLoad->isEnabled());
  EXPECT_TRUE(form.mnuClear->isEnabled());
  EXPECT_TRUE(form.mnuExit->isEnabled());
  // After the abort, the title carries the path and "(load aborted)", and the menu commands are
  // enabled again.
  EXPECT_EQ(form.windowTitle(), QString::fromStdString("Trackel: [" + path + "] (load aborted)"));
}

} // namespace
