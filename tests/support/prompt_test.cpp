/*
 * Tests ShowError, AskYesNo and FatalExit with a RecordingPrompt and a CapturedLog installed as
 * the prompt and log sink. The recording prompt sets EIO in each callback, which lets the tests
 * see that the caller's last error survives. FatalExit runs in a death-test child that points the
 * file log at a per-process temporary file; the parent reads that file after the child exits.
 */
#include "progress_test_sink.h"
#include "support/error.h"
#include "support/file_log.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/prompt.h"

#include "common/captured_log.h"
#include "common/scoped_global.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class RecordingPrompt : public Prompt {
public:
  void ShowErrorBox(const char* caption, const char* text) override
  {
    boxes.push_back(std::string(caption) + "|" + text);
    SetLastErrorCode(EIO);
  }
  bool AskYesNoBox(const char* question) override
  {
    questions.push_back(question);
    // Records whether a progress window still existed when the question was asked.
    formWhenAsked = ProgressFormState() != nullptr;
    SetLastErrorCode(EIO);
    return answer;
  }

  std::vector<std::string> boxes;
  std::vector<std::string> questions;
  bool answer = false;
  // Starts true so the test fails unless AskYesNo closed the window before asking.
  bool formWhenAsked = true;
};

class PromptTest : public testing::Test {
protected:
  // Cleared so the codes set here do not reach later tests.
  void TearDown() override { SetLastErrorCode(0); }

  RecordingPrompt prompt;
  CapturedLog log;

private:
  ScopedGlobal<Prompt*> m_prompt{SetPrompt, &prompt};
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &log};
};

TEST_F(PromptTest, ShowErrorLogsTheTextThenShowsItCaptionedError)
{
  SetLastErrorCode(ENOENT);
  ShowError("Error loading input file.\nFile: %s\nError: %s", "a.txt", "No such file or directory");
  const std::string text = "Error loading input file.\nFile: a.txt\nError: No such file or directory";
  EXPECT_EQ(log.lines, std::vector<std::string>{text});
  // The prompt joins caption and text with "|", so the caption shown is "Error...".
  EXPECT_EQ(prompt.boxes, std::vector<std::string>{"Error...|" + text});
  EXPECT_EQ(LastErrorCode(), ENOENT);
}

TEST_F(PromptTest, AskYesNoClosesTheProgressWindowFirstAndGivesTheAnswer)
{
  HOperation operation;
  operation.ShowText("Loading...");
  SetLastErrorCode(ENOENT);
  // The recording prompt answers false until answer is set.
  EXPECT_FALSE(AskYesNo("Terminate programm?"));
  EXPECT_FALSE(prompt.formWhenAsked);
  EXPECT_EQ(prompt.questions, std::vector<std::string>{"Terminate programm?"});
  EXPECT_EQ(LastErrorCode(), ENOENT);
  prompt.answer = true;
  EXPECT_TRUE(AskYesNo("Save configuration?"));
}

std::string ReadAll(const std::string& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class FatalExitTest : public testing::Test {
protected:
  void SetUp() override { m_path = testing::TempDir() + "trackel-fatal-" + std::to_string(getpid()) + ".log"; }
  void TearDown() override { std::filesystem::remove(m_path); }

  // Runs in the child process of a death test.
  [[noreturn]] void Die(int lastError) const
  {
    const std::string path = m_path;
    // The lambda keeps its own copy of the path for the file log to use in the child process.
    SetFileLogNameSource([path] { return path; });
    // errno is cleared so that only lastError decides whether a StdError line is written.
    errno = 0;
    SetLastErrorCode(lastError);
    FatalExit("Broken %s", "pool");
  }

  std::string m_path;
};

TEST_F(FatalExitTest, ShowsAndLogsTheTextWithTheLastErrorAndExitsWithOne)
{
  // The child must exit with code 1 and write "Programm aborted:" to stderr; its log file stays
  // for the parent to read.
  EXPECT_EXIT(Die(ENOENT), testing::ExitedWithCode(1), "Programm aborted:");
  const std::string logged = ReadAll(m_path);
  EXPECT_NE(logged.find(": Broken pool\n"), std::string::npos) << logged;
  // ENOENT as last error adds a StdError line holding its system text.
  EXPECT_NE(logged.find(": StdError: No such file or directory\n"), std::string::npos) << logged;
}

TEST_F(FatalExitTest, WithoutALastErrorThereIsNoStdErrorLine)
{
  EXPECT_EXIT(Die(0), testing::ExitedWithCode(1), "Broken pool");
  const std::string logged = ReadAll(m_path);
  EXPECT_NE(logged.find(": Broken pool\n"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("StdError"), std::string::npos) << logged;
}

} // namespace
