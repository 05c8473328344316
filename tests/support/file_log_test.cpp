/*
 * Tests WriteFileLog and LogFileOnly against a fixed clock, in a fresh temporary folder for each
 * test. The fixture resets the log before and after each test, so the first write of a test starts
 * its file anew. Lines reads a log back, and Texts strips the header and each line's prefix. The
 * tests fix the line prefix, truncate-then-append, splitting at line breaks and at 511 characters,
 * the 998-character cap, the "-" name, the caller's error state, switching between files, whole
 * messages under two threads, and where LogFileOnly writes.
 */
#include "support/error.h"
#include "support/file_log.h"
#include "support/program_folder.h"

#include "common/scoped_global.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The log writes this line at the top of a file it starts anew; Texts skips every line equal to
// it.
constexpr char kHeader[] = "DATE TIME / HINST / ERROR : <MESSAGE>";

// 2 March 2024, 09:05:03.007
LogTime FixedTime()
{
  // The fields follow std::tm, so tm_mon counts from 0 and tm_year from 1900.
  LogTime time;
  time.local.tm_mday = 2;
  time.local.tm_mon = 2;
  time.local.tm_year = 124;
  time.local.tm_hour = 9;
  time.local.tm_min = 5;
  time.local.tm_sec = 3;
  time.milliseconds = 7;
  return time;
}

class FileLogTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Resetting here keeps a file or name left by an earlier test from carrying over, so this
    // test's first write starts its file anew.
    ResetFileLogForTesting();
    std::string pattern = std::filesystem::temp_directory_path() / "trackel-log-XXXXXX";
    // mkdtemp creates the folder and rewrites the XXXXXX in the string's own buffer, so pattern
    // then holds the real path; it returns null on failure.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override
  {
    ResetFileLogForTesting();
    std::filesystem::remove_all(m_folder);
  }

  std::string PathOf(const char* name) const { return m_folder + "/" + name; }

  static std::vector<std::string> Lines(const std::string& path)
  {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
      lines.push_back(line);
    return lines;
  }

  // The text after the prefix of each line but the header.
  static std::vector<std::string> Texts(const std::string& path)
  {
    std::vector<std::string> texts;
    for (const std::string& line : Lines(path))
      if (line != kHeader)
        texts.push_back(line.substr(line.find(": ") + 2));
    return texts;
  }

private:
  // Installs FixedTime as the log clock for the fixture, so the time in each prefix is the same on
  // every run.
  ScopedGlobal<LogClock> m_clock{SetLogClock, FixedTime};
  std::string m_folder;
};

TEST_F(FileLogTest, LinePrefixIsTimeProcessThreadAndLastError)
{
  const std::string path = PathOf("Trackel.log");
  SetLastErrorCode(ENOENT);
  WriteFileLog(path.c_str(), "hello %d", 5);
  const std::vector<std::string> lines = Lines(path);
  // One header line and one message line.
  ASSERT_EQ(lines.size(), 2u);
  std::smatch match;
  // After the fixed time with milliseconds padded to four digits, the prefix holds the process id
  // right-aligned to at least six characters, the thread id as eight upper-case hex digits, and
  // the last error (ENOENT, 2 here) as six digits.
  ASSERT_TRUE(std::regex_match(lines[1], match,
                               std::regex(R"(^ 02-03-2024 09:05:03:0007 ( *\d+)_([0-9A-F]{8}) 000002: hello 5$)")))
      << lines[1];
  EXPECT_GE(match[1].length(), 6);
  EXPECT_EQ(std::stoi(match[1]), getpid());
  EXPECT_EQ(std::stoul(match[2], nullptr, 16), static_cast<unsigned long>(gettid()));
}

TEST_F(FileLogTest, FirstWriteStartsTheFileAnewWithTheHeaderLaterWritesAppend)
{
  const std::string path = PathOf("Trackel.log");
  // A line left by an earlier run must be gone after the first write.
  std::ofstream(path) << "last run's line\n";
  WriteFileLog(path.c_str(), "one");
  WriteFileLog(path.c_str(), "two");
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(Texts(path), (std::vector<std::string>{"one", "two"}));
}

TEST_F(FileLogTest, EveryLineBreakEndsALineAndLongLinesAreCut)
{
  struct Case {
    std::string message;
    std::vector<std::string> texts;
  };
  const std::string x511(511, 'x');
  // A \r and a \n each end a line, so "a\r\nb" gives an empty middle line, while a break at the
  // very end adds no empty line. The 600 characters split into 511 + 89. In the last case the cut
  // at 511 ends one line and the break ends an empty one.
  const Case cases[] = {
      {"a\r\nb", {"a", "", "b"}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"", {}},
      {std::string(600, 'y'), {std::string(511, 'y'), std::string(89, 'y')}},
      {x511 + "\n" + "z", {x511, "", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message of " << c.message.size() << " characters");
    // Resetting per case makes each case start lines.log anew instead of appending to the previous
    // one.
    ResetFileLogForTesting();
    const std::string path = PathOf("lines.log");
    // The return value is the message length, line breaks included.
    EXPECT_EQ(WriteFileLog(path.c_str(), "%s", c.message.c_str()), static_cast<int>(c.message.size()));
    EXPECT_EQ(Texts(path), c.texts);
  }
}

TEST_F(FileLogTest, MessageIsCutAt998Characters)
{
  const std::string path = PathOf("cut.log");
  const std::string message(1500, 'm');
  // 1500 characters are cut to 998, which then split at 511 into 511 + 487.
  EXPECT_EQ(WriteFileLog(path.c_str(), "%s", message.c_str()), 998);
  EXPECT_EQ(Texts(path), (std::vector<std::string>{std::string(511, 'm'), std::string(487, 'm')}));
}

TEST_F(FileLogTest, DashWritesNoFile)
{
  const std::string path = PathOf("-");
  // With "-" the call still returns the message length (7) but creates no file, neither in the
  // working folder nor in the test folder.
  EXPECT_EQ(WriteFileLog("-", "nothing"), 7);
  EXPECT_FALSE(std::filesystem::exists("-"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileLogTest, CallersLastErrorAndErrnoAreKept)
{
  SetLastErrorCode(EACCES);
  errno = EBADF;
  // This write cannot open its file because the folder does not exist; the next one succeeds.
  // Neither may change the caller's code or errno.
  WriteFileLog(PathOf("missing-folder/x.log").c_str(), "lost");
  WriteFileLog(PathOf("kept.log").c_str(), "kept");
  EXPECT_EQ(LastErrorCode(), EACCES);
  EXPECT_EQ(errno, EBADF);
  // Cleared so EACCES does not reach later tests.
  SetLastErrorCode(0);
}

TEST_F(FileLogTest, ANewNameOpensThatFileForAppending)
{
  const std::string first = PathOf("first.log");
  const std::string second = PathOf("second.log");
  // second.log already has a line. Writing to it as the second name appends without a header, so
  // afterwards it holds "earlier" and "b" only.
  std::ofstream(second) << "earlier\n";
  WriteFileLog(first.c_str(), "a1");
  WriteFileLog(second.c_str(), "b");
  WriteFileLog(first.c_str(), "a2");
  EXPECT_EQ(Lines(first).front(), kHeader);
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"a1", "a2"}));
  const std::vector<std::string> secondLines = Lines(second);
  ASSERT_EQ(secondLines.size(), 2u);
  EXPECT_EQ(secondLines[0], "earlier");
}

TEST_F(FileLogTest, LinesOfConcurrentCallersStayWhole)
{
  const std::string path = PathOf("threads.log");
  const auto writer = [&](char mark) {
    for (int i = 0; i < 200; ++i)
      WriteFileLog(path.c_str(), "%s\n%s", std::string(300, mark).c_str(), std::string(300, mark).c_str());
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  const std::vector<std::string> texts = Texts(path);
  // 2 threads × 200 messages × 2 lines = 800.
  ASSERT_EQ(texts.size(), 800u);
  for (size_t i = 0; i < texts.size(); i += 2) {
    ASSERT_TRUE(texts[i] == std::string(300, 'a') || texts[i] == std::string(300, 'b')) << "line " << i;
    ASSERT_EQ(texts[i + 1], texts[i]) << "a message was split by another caller at line " << i;
  }
}

TEST_F(FileLogTest, LogFileOnlyFollowsTheNameSource)
{
  const std::string absolute = PathOf("crash.log");
  // The default source gives the relative name "PLog.log"; the new one gives an absolute path,
  // which is used as it stands.
  const FileLogNameSource previous = SetFileLogNameSource([&] { return absolute; });
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous(), "PLog.log");
  // 12 is the length of "crash report".
  EXPECT_EQ(LogFileOnly("crash %s", "report"), 12);
  EXPECT_EQ(Texts(absolute), std::vector<std::string>{"crash report"});
  const char* empty = "";
  EXPECT_EQ(LogFileOnly(empty), 0);

  // With the name "-", LogFileOnly writes nothing, so crash.log keeps its single line.
  SetFileLogNameSource([] { return std::string("-"); });
  LogFileOnly("nowhere");
  EXPECT_EQ(Texts(absolute), std::vector<std::string>{"crash report"});
  SetFileLogNameSource(previous);
}

TEST_F(FileLogTest, LogFileOnlyTakesARelativeNameFromTheProgramFolder)
{
  // The process id keeps runs of this test in parallel processes from sharing one file.
  const std::string name = "trackel-file-log-test-" + std::to_string(getpid()) + ".log";
  const FileLogNameSource previous = SetFileLogNameSource([&] { return name; });
  LogFileOnly("relative");
  SetFileLogNameSource(previous);
  // The relative name is joined straight onto ProgramFolder(), as the test expects that folder to
  // end in a separator.
  const std::string path = std::string(ProgramFolder()) + name;
  EXPECT_EQ(Texts(path), std::vector<std::string>{"relative"});
  std::filesystem::remove(path);
}

} // namespace
