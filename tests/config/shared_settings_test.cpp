// Two programs on one settings file: each save puts only its own changes onto the file as the
// other left it, so neither loses what the other saved.

#include "config/cfg_storage.h"
#include "config/recent_files.h"
#include "config/storage_link.h"
#include "support/error.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRecentCount = 4;

// One program's storage and "IDE" link on the file; its recent logs merge on every save.
class Program {
public:
  explicit Program(const std::string& file)
  {
    m_storage.SetAutoLoad(false);
    m_storage.SetFileName(file);
    m_settings.SetKeyPath("IDE");
    m_settings.SetStorage(&m_storage);
    m_settings.SetOnMerge(
        [this](HConfigItem& onFile) { MergeRecentFilesInto(*m_settings.KeyItem(), onFile, kRecentCount); });
    m_storage.LoadSettings();
  }
  ~Program() { m_settings.SetStorage(nullptr); }

  HCfgStorage& Storage() { return m_storage; }
  HStorageLink& Settings() { return m_settings; }
  void Open(const std::string& path, std::int64_t at)
  {
    std::vector<RecentFile> files = ReadRecentFiles(*m_settings.KeyItem(), kRecentCount);
    AddRecentFile(files, path, at, kRecentCount);
    WriteRecentFiles(*m_settings.KeyItem(), files, kRecentCount);
  }
  std::vector<RecentFile> Recent() { return ReadRecentFiles(*m_settings.KeyItem(), kRecentCount); }
  bool Save()
  {
    const bool saved = m_storage.SaveSettings();
    EXPECT_TRUE(saved) << ErrorText(kErrCurrent);
    return saved;
  }

private:
  HCfgStorage m_storage;
  HStorageLink m_settings;
};

class SharedSettings : public testing::Test {
protected:
  SharedSettings()
  {
    Program first(m_file);
    HStorageLink& settings = first.Settings();
    settings.WriteInt("Window/X", 1);
    settings.WriteFloat("Graph/DOP", 2);
    settings.WriteString("Table/Set1", "a");
    settings.WriteString("Table/Set2", "b");
    first.Open("/logs/old1", 0);
    first.Open("/logs/old0", 0);
    first.Save();
  }

  TempFolder m_folder;
  std::string m_file = m_folder.File("shared.hcfg");
};

TEST_F(SharedSettings, EachSaveWritesOnlyItsOwnChangesOntoTheOthers)
{
  Program a(m_file);
  Program b(m_file);
  a.Settings().WriteInt("Window/X", 100);
  a.Settings().ReadBool("AskQuit", true); // created with its default only
  HConfigItem* tableOfA = a.Settings().SubItem("Table");
  tableOfA->DeleteItem(tableOfA->FindItem("Set2"));
  HConfigItem* tableOfB = b.Settings().SubItem("Table");
  tableOfB->DeleteItem(tableOfB->FindItem("Set1")); // A's unchanged copy does not bring it back
  b.Settings().WriteFloat("Graph/DOP", 5);
  b.Settings().WriteInt("Window/X", 1); // as read: no change
  b.Settings().WriteBool("AskQuit", false);
  b.Settings().WriteString("Table/Set3", "c");
  ASSERT_TRUE(b.Save());
  ASSERT_TRUE(a.Save());
  a.Settings().WriteInt("Path/Type", 2);
  ASSERT_TRUE(a.Save()); // its earlier changes are not written again

  Program reader(m_file);
  const HStorageLink& saved = reader.Settings();
  EXPECT_EQ(saved.ReadInt("Window/X", 0), 100);
  EXPECT_EQ(saved.ReadFloat("Graph/DOP", 0), 5);
  EXPECT_FALSE(saved.ReadBool("AskQuit", true));
  EXPECT_EQ(saved.ReadInt("Path/Type", 0), 2);
  HConfigItem* savedTable = saved.SubItem("Table");
  EXPECT_EQ(savedTable->FindItem("Set1"), nullptr);
  EXPECT_EQ(savedTable->FindItem("Set2"), nullptr);
  EXPECT_EQ(saved.ReadString("Table/Set3", ""), "c");
}

TEST_F(SharedSettings, RecentLogsOfBothProgramsMergeNewestFirst)
{
  Program a(m_file);
  Program b(m_file);
  a.Open("/logs/a1", 10);
  b.Open("/logs/b1", 20);
  a.Open("/logs/both", 30);
  b.Open("/logs/both", 40);
  a.Open("/logs/a2", 50);
  ASSERT_TRUE(a.Save());
  ASSERT_TRUE(b.Save());
  const std::vector<RecentFile> expected = {
      {"/logs/a2", 50}, {"/logs/both", 40}, {"/logs/b1", 20}, {"/logs/a1", 10}};
  EXPECT_EQ(b.Recent(), expected); // the saving program's menu shows the merged list too
  EXPECT_EQ(Program(m_file).Recent(), expected);
}

// Two processes save over and over, each time from a fresh read of the file and with one new
// key: a save that read the file before the other's save and wrote after it would drop the
// other's key for good.
TEST_F(SharedSettings, ConcurrentSavesOfTwoProcessesLoseNothing)
{
  constexpr int kSaves = 40;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      bool saved = true;
      for (int i = 0; i < kSaves; ++i) {
        Program program(m_file);
        program.Settings().WriteInt("C" + std::to_string(child) + "/" + std::to_string(i), i);
        saved = program.Storage().SaveSettings() && saved;
      }
      _exit(saved ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Program reader(m_file);
  for (int child = 0; child < 2; ++child)
    for (int i = 0; i < kSaves; ++i)
      EXPECT_EQ(reader.Settings().ReadInt("C" + std::to_string(child) + "/" + std::to_string(i), -1), i)
          << child << "/" << i;
  EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"shared.hcfg"}) << "no lock file is left";
}

// A file that another program left unreadable since the load is kept aside, not written over.
TEST_F(SharedSettings, AFileDamagedSinceTheLoadIsKeptAsideAtTheSave)
{
  Program a(m_file);
  WriteFileBytes(m_file, {'T', 'r', 'e', 'E', 8, 0});
  a.Settings().WriteInt("Path/Type", 2);
  ASSERT_TRUE(a.Save());
  EXPECT_EQ(a.Storage().DamagedCopy(), m_file + ".damaged");
  EXPECT_EQ(FileBytes(m_file + ".damaged").size(), 6u);
  Program reader(m_file);
  EXPECT_EQ(reader.Settings().ReadInt("Path/Type", 0), 2);
  EXPECT_EQ(reader.Settings().ReadInt("Window/X", 0), 1); // the whole tree of the program
}

TEST(RecentFiles, MergeIsNewestFirstWithEachPathOnceAndCapped)
{
  const struct {
    const char* name;
    std::vector<RecentFile> ours;
    std::vector<RecentFile> theirs;
    std::vector<RecentFile> merged;
  } cases[] = {
      {"interleaved by time", {{"a", 30}, {"b", 10}}, {{"c", 40}, {"d", 20}}, {{"c", 40}, {"a", 30}, {"d", 20}, {"b", 10}}},
      {"one path at its newest", {{"a", 10}, {"b", 5}}, {{"a", 20}}, {{"a", 20}, {"b", 5}}},
      {"ours first at equal times", {{"a", 0}, {"b", 0}}, {{"c", 0}, {"a", 0}}, {{"a", 0}, {"b", 0}, {"c", 0}}},
      {"at most the count", {{"a", 5}, {"b", 4}, {"c", 3}}, {{"d", 2}, {"e", 1}, {"f", 6}},
       {{"f", 6}, {"a", 5}, {"b", 4}, {"c", 3}}},
      {"one list empty", {}, {{"a", 1}}, {{"a", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeRecentFiles(c.ours, c.theirs, kRecentCount), c.merged);
  }
}

} // namespace
