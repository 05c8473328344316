/*
 * Tests HLogComboBox, which lists messages as items and, with the file option, also appends them
 * to a log file. Each test starts with the file log reset and the box set to log, select the last
 * item and write Trackel.log in a temporary folder. Teardown resets the file log again so no test
 * sees another's file. The tests check trimming at the item limit, splitting at line breaks, the
 * log option as a gate, and the handover of a worker thread's message to the creator thread.
 */
#include "app_test_util.h"

#include "app/log_combo_box.h"

#include <QCoreApplication>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace {

class LogComboBoxTest : public testing::Test {
protected:
  void SetUp() override
  {
    ResetFileLogForTesting();
    log.SetOptions(acbLog | acbIndexOnLast | acbFileLog);
    log.SetLogFile(folder.File("Trackel.log"));
  }
  void TearDown() override { ResetFileLogForTesting(); }

  std::vector<std::string> Items() const
  {
    std::vector<std::string> items;
    for (int i = 0; i < log.count(); ++i)
      items.push_back(log.itemText(i).toStdString());
    return items;
  }
  // The file's lines after the header, without their prefixes.
  std::vector<std::string> FileMessages() const
  {
    std::vector<std::string> messages;
    // The first getline skips the header, and each later line keeps only what follows its first ":
    // ".
    std::istringstream in(FileText(folder.File("Trackel.log")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
      messages.push_back(line.substr(line.find(": ") + 2));
    return messages;
  }

  TempFolder folder;
  HLogComboBox log;
};

TEST_F(LogComboBoxTest, TrimsFiftyBelowTheLimitOncePastIt)
{
  const struct {
    int limit;
    int messages;
    int items;
  } cases[] = {{500, 500, 500}, {500, 501, 501}, {500, 502, 451}, {500, 552, 501}, {50, 52, 1}, {0, 600, 600}};
  // File logging is off here, so hundreds of messages write no file.
  log.SetOptions(acbLog | acbIndexOnLast);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", messages " << c.messages);
    log.clear();
    log.SetLogLimit(c.limit);
    for (int i = 1; i <= c.messages; ++i)
      log.AddMessage(std::to_string(i).c_str());
    EXPECT_EQ(log.count(), c.items);
    EXPECT_EQ(log.itemText(log.count() - 1).toStdString(), std::to_string(c.messages)) << "the newest is kept";
    // acbIndexOnLast keeps the newest item current after every add and trim.
    EXPECT_EQ(log.currentIndex(), log.count() - 1);
  }
}

TEST_F(LogComboBoxTest, SplitsAtLineBreaksInTheListAndTheFile)
{
  // The list splits only at "\n", so "\r" stays on an item, while the file shows an empty line for
  // "a\r\nb". A trailing break adds no item, a lone break gives one empty item, and an empty
  // message gives nothing.
  const struct {
    const char* message;
    std::vector<std::string> items;
    std::vector<std::string> fileLines;
  } cases[] = {
      {"a\nb", {"a", "b"}, {"a", "b"}},
      {"a\n", {"a"}, {"a"}},
      {"\n", {""}, {""}},
      {"a\n\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\r\nb", {"a\r", "b"}, {"a", "", "b"}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.message)));
    log.clear();
    // Resetting and removing the file between cases leaves each case's file with its header and
    // only that message.
    ResetFileLogForTesting();
    std::remove(folder.File("Trackel.log").c_str());
    log.AddMessage(c.message);
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(FileMessages(), c.fileLines);
  }
}

TEST_F(LogComboBoxTest, WithoutTheLogOptionNothingIsAddedOrWritten)
{
  // With acbFileLog alone and no acbLog, no item is added and no file is created.
  log.SetOptions(acbIndexOnLast | acbFileLog);
  log.AddMessage("ignored");
  EXPECT_EQ(log.count(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("Trackel.log")));
}

TEST_F(LogComboBoxTest, MessageFromAnotherThreadArrivesOnTheCreatorThread)
{
  // SetLogSink returns the sink it replaces, which is put back before the checks so later code
  // does not log into this box.
  LogSink* previous = SetLogSink(&log);
  std::thread worker([] { LogMessage("from worker %d", 7); });
  worker.join();
  // After join the item is still missing: the message waits as an event for the box's thread and
  // is added only when processEvents runs.
  EXPECT_EQ(log.count(), 0) << "only the creator thread touches the items";
  QCoreApplication::processEvents();
  SetLogSink(previous);
  EXPECT_EQ(Items(), std::vector<std::string>{"from worker 7"});

  const std::string text = FileText(folder.File("Trackel.log"));
  char thread[16];
  // The expected tag is "_" and the calling thread's kernel id in eight uppercase hex digits;
  // gettid runs here on the creator thread.
  snprintf(thread, sizeof thread, "_%08X ", static_cast<unsigned>(syscall(SYS_gettid)));
  EXPECT_NE(text.find(thread), std::string::npos) << "written by the creator thread:\n" << text;
  EXPECT_NE(text.find(": from worker 7\n"), std::string::npos);
}

} // namespace
