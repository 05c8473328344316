/*
 * Tests crash handling. A fatal signal and std::terminate each write a report to the crash report
 * file and end the process, checked in death-test children. An exception thrown from an event
 * handler is caught by the application where the event was delivered and passed to its exception
 * handler. The exception dialog saves a report, shows a save failure through the prompt, and
 * records the button chosen.
 */
#include "app_test_util.h"

#include "app/crash_report.h"
#include "app/exception_dialog.h"
#include "app/trackel_application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <csignal>
#include <stdexcept>

namespace {

// Each test writes its log into a fresh folder.
class CrashReportTest : public testing::Test {
protected:
  // The child must write where the parent looks, so it is forked from this very test.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  TempFolder folder;
};

TEST_F(CrashReportTest, FatalSignalWritesTheReportToTheLogAndEndsTheProcess)
{
  const std::string log = folder.File("Trackel.log");
  // The block runs in a child; KilledBySignal shows the handler lets the child die by SIGSEGV
  // itself, and the pattern is matched against the child's stderr.
  EXPECT_EXIT(
      {
        SetCrashReportFile(log);
        InstallCrashHandlers();
        raise(SIGSEGV);
      },
      testing::KilledBySignal(SIGSEGV), "Fatal signal: SIGSEGV");
  // Read in the parent once the child has died; the report names the signal with a description,
  // then a backtrace, and ends with a closing line.
  const std::string report = FileText(log);
  EXPECT_NE(report.find("Fatal signal: SIGSEGV (invalid memory access)\nBacktrace:\n"), std::string::npos) << report;
  EXPECT_NE(report.find("end of crash report"), std::string::npos) << report;
}

TEST_F(CrashReportTest, TerminateNamesTheExceptionAndAbortsOnce)
{
  const std::string log = folder.File("Trackel.log");
  EXPECT_EXIT(
      {
        SetCrashReportFile(log);
        InstallCrashHandlers();
        try {
          throw std::runtime_error("boom");
        } catch (...) {
          // Called while an exception is active, so the handler can name its type and message.
          std::terminate();
        }
      },
      testing::KilledBySignal(SIGABRT), "std::terminate called: std::runtime_error: boom");
  const std::string report = FileText(log);
  EXPECT_NE(report.find("std::terminate called: std::runtime_error: boom\n"), std::string::npos) << report;
  // The handler's own abort after the report must not be reported again as a signal.
  EXPECT_EQ(report.find("Fatal signal"), std::string::npos) << "the abort after it is not a second crash";
}

// Throws from its event handler.
class ThrowingObject : public QObject {
public:
  // Only QEvent::User throws; every other event takes the normal path.
  bool event(QEvent* event) override
  {
    if (event->type() == QEvent::User)
      throw std::logic_error("handler failed");
    return QObject::event(event);
  }
};

TEST(ExceptionInEventTest, IsCaughtWhereTheEventWasDeliveredAndReported)
{
  auto* application = qobject_cast<TrackelApplication*>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr);
  std::string error;
  std::string report;
  // The previous handler is kept and restored after the send, so later tests get the application's
  // own handler back.
  TrackelApplication::ExceptionHandler previous =
      application->SetExceptionHandler([&](const std::string& e, const std::string& r) {
        error = e;
        report = r;
      });
  ThrowingObject receiver;
  receiver.setObjectName("thrower");
  QEvent event(QEvent::User);
  // The send returns false instead of letting the exception escape.
  EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
  application->SetExceptionHandler(previous);

  EXPECT_EQ(error, "std::logic_error: handler failed");
  // rfind from position 0 checks that the report starts with this text, which names the receiver
  // by class and object name before a "Caught at:" trace.
  EXPECT_EQ(report.rfind("Unhandled exception: std::logic_error: handler failed\n"
                         "While delivering an event to: QObject \"thrower\"\nCaught at:\n",
                         0),
            0u)
      << report;
}

TEST(ExceptionDialogTest, SavesTheReportAndTellsTheChoice)
{
  TempFolder folder;
  ScriptedPrompt prompt;
  // Swapping in the scripted prompt records the save error as text instead of opening a box; the
  // old prompt is restored afterwards.
  Prompt* previous = SetPrompt(&prompt);
  HExceptionDialog dialog("std::logic_error: x", "the whole report\n");
  EXPECT_TRUE(dialog.SaveReport(QString::fromStdString(folder.File("report.txt"))));
  EXPECT_EQ(FileText(folder.File("report.txt")), "the whole report\n");

  // A file in a folder that does not exist fails, and the box gives the path and the system's
  // error text.
  EXPECT_FALSE(dialog.SaveReport("/nonexistent-folder/report.txt"));
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"Error...|Error saving report.\nFile: "
                                                    "/nonexistent-folder/report.txt\nError: No such file or directory"});
  SetPrompt(previous);

  // Result follows the last button clicked.
  dialog.btnExit->click();
  EXPECT_EQ(dialog.Result(), HExceptionDialog::Exit);
  dialog.btnIgnore->click();
  EXPECT_EQ(dialog.Result(), HExceptionDialog::Ignore);
}

} // namespace
