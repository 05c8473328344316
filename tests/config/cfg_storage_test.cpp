/*
 * Tests HCfgStorage, which ties a settings tree to a file, and HStorageLink, which reads and
 * writes the tree below a key path and takes load and save events from its storage. The tests
 * check how a file name is resolved and when it is loaded, the order of the storage's and the
 * links' events, what a failed load or save reports, how a damaged file is moved aside at the
 * first save, and how links and storages unbind when either is destroyed. Each test gets a fresh
 * temporary folder and a storage with auto-load off.
 */
#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "support/error.h"
#include "support/program_folder.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class CfgStorage : public testing::Test {
protected:
  // With auto-load off, naming a file does not read it, so each test decides when LoadSettings
  // runs.
  CfgStorage() { m_storage.SetAutoLoad(false); }

  // A settings file holding IDE/Value = value.
  std::string WriteSettings(const std::string& name, int value)
  {
    // A separate storage writes the file, so m_storage's tree stays untouched; the full path it
    // returns is what later storages are given.
    HCfgStorage writer;
    writer.SetAutoLoad(false);
    writer.SetFileName(m_folder.File(name));
    writer.Root()->SetInt("IDE/Value", value);
    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function returning
    // void.
    EXPECT_TRUE(writer.SaveSettings()) << ErrorText(kErrCurrent);
    return writer.FullPath();
  }

  // Declared before m_storage, so the storage is destroyed before the folder is removed.
  TempFolder m_folder;
  HCfgStorage m_storage;
  // Handler names pushed in call order, compared whole by the tests.
  std::vector<std::string> m_events;
};

TEST_F(CfgStorage, StartsWithAnEmptyTreeAndNoFile)
{
  // A local storage rather than the fixture's, whose auto-load is already off, so the
  // constructor's defaults can be seen.
  HCfgStorage storage;
  EXPECT_EQ(storage.FileName(), "");
  EXPECT_TRUE(storage.AutoLoad());
  EXPECT_TRUE(storage.AutoSave());
  ASSERT_NE(storage.Root(), nullptr);
  EXPECT_EQ(storage.Root()->Count(), 0);
}

TEST_F(CfgStorage, WithoutAFileNameLoadAndSaveFailWithoutEvents)
{
  m_storage.SetOnLoad([this](HCfgStorage&) { m_events.push_back("load"); });
  m_storage.SetOnSave([this](HCfgStorage&) { m_events.push_back("save"); });
  m_storage.Root()->SetInt("Kept", 1);
  // Without a name both calls fail with kErrStoredText, fire no event and leave the tree's Kept
  // value in place.
  EXPECT_FALSE(m_storage.LoadSettings());
  EXPECT_FALSE(m_storage.SaveSettings());
  EXPECT_EQ(LastErrorCode(), kErrStoredText);
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(m_storage.Root()->GetInt("Kept", 0), 1);
}

TEST_F(CfgStorage, SettingAFileNameLoadsAtOnceOnlyWithAutoLoad)
{
  const std::string path = WriteSettings("a.hcfg", 7);
  // m_storage has auto-load off, so naming the file leaves IDE absent; the default storage below
  // loads 7 at once.
  m_storage.SetFileName(path);
  EXPECT_EQ(m_storage.Root()->FindItem("IDE"), nullptr);

  HCfgStorage autoLoading;
  autoLoading.SetFileName(path);
  EXPECT_EQ(autoLoading.FullPath(), path);
  EXPECT_EQ(autoLoading.Root()->GetInt("IDE/Value", 0), 7);
}

TEST_F(CfgStorage, SettingTheSameFileNameAgainDoesNotReload)
{
  HCfgStorage storage;
  storage.SetFileName(WriteSettings("a.hcfg", 7));
  storage.Root()->SetInt("IDE/Value", 8);
  // Giving the current name again must not reload, or the edited 8 would be replaced by the stored
  // 7.
  storage.SetFileName(storage.FileName());
  EXPECT_EQ(storage.Root()->GetInt("IDE/Value", 0), 8);
}

TEST_F(CfgStorage, ARelativeFileNameIsTakenFromTheProgramFolder)
{
  // The process id keeps runs on the same machine from sharing this file, which lies in the
  // program folder and not in the temporary one.
  const std::string name = "cfg_storage_test_" + std::to_string(getpid()) + ".hcfg";
  const std::string inProgramFolder = std::string(ProgramFolder()) + name;
  {
    HCfgStorage writer;
    writer.Root()->SetInt("IDE/Value", 9);
    writer.SetFileName(name); // nothing there yet to load
    EXPECT_EQ(writer.FullPath(), inProgramFolder);
    ASSERT_TRUE(writer.SaveSettings()) << ErrorText(kErrCurrent);
  }
  HCfgStorage storage;
  storage.SetFileName(name);
  EXPECT_EQ(storage.Root()->GetInt("IDE/Value", 0), 9);
  // Removed here because the temporary folder does not hold it.
  std::remove(inProgramFolder.c_str());
}

TEST_F(CfgStorage, LoadCallsTheStorageEventThenTheLinksInRegistrationOrder)
{
  HStorageLink first;
  HStorageLink second;
  // second registers before first, so the expected order second then first follows registration
  // and not declaration.
  second.SetStorage(&m_storage);
  first.SetStorage(&m_storage);
  m_storage.SetOnLoad([this](HCfgStorage&) { m_events.push_back("storage"); });
  first.SetOnLoad([this](HCfgStorage& sender) {
    EXPECT_EQ(&sender, &m_storage);
    m_events.push_back("first");
  });
  second.SetOnLoad([this](HCfgStorage&) { m_events.push_back("second"); });

  // A missing file fails the load and fires no event at all.
  m_storage.SetFileName(m_folder.File("missing.hcfg"));
  EXPECT_FALSE(m_storage.LoadSettings());
  EXPECT_TRUE(m_events.empty());

  m_storage.SetFileName(WriteSettings("a.hcfg", 1));
  ASSERT_TRUE(m_storage.LoadSettings());
  // The storage's own handler runs before any link's.
  EXPECT_EQ(m_events, (std::vector<std::string>{"storage", "second", "first"}));
}

TEST_F(CfgStorage, SaveLetsTheEventsWriteBeforeTheFileIsWritten)
{
  HStorageLink link;
  link.SetStorage(&m_storage);
  link.SetKeyPath("IDE");
  // Both handlers write into the tree during the save, and the reader below finds both values, so
  // the file is written only after the events have run.
  m_storage.SetOnSave([this](HCfgStorage& sender) {
    m_events.push_back("storage");
    sender.Root()->SetInt("Top", 3);
  });
  link.SetOnSave([this, &link](HCfgStorage&) {
    m_events.push_back("link");
    // Written below the link's key path, so it lands at IDE/Window/X.
    link.WriteInt("Window/X", 120);
  });
  m_storage.SetFileName(m_folder.File("saved.hcfg"));
  ASSERT_TRUE(m_storage.SaveSettings());
  EXPECT_EQ(m_events, (std::vector<std::string>{"storage", "link"}));

  HCfgStorage reader;
  reader.SetFileName(m_storage.FullPath());
  EXPECT_EQ(reader.Root()->GetInt("Top", 0), 3);
  EXPECT_EQ(reader.Root()->GetInt("IDE/Window/X", 0), 120);
}

TEST_F(CfgStorage, AFailedSaveGivesTheSystemReason)
{
  // The folder no does not exist, so the last error is the system's ENOENT.
  m_storage.SetFileName(m_folder.File("no/folder.hcfg"));
  EXPECT_FALSE(m_storage.SaveSettings());
  EXPECT_EQ(LastErrorCode(), ENOENT);
}

// The user's settings in a form this program cannot read are theirs all the same: the first
// save moves them aside, byte for byte, and starts a fresh file.
TEST_F(CfgStorage, ADamagedFileIsKeptAsideBeforeTheFirstSave)
{
  const std::string path = WriteSettings("good.hcfg", 7);
  const std::vector<std::uint8_t> good = FileBytes(path);
  // A fixed seed gives the same noise bytes on every run.
  std::mt19937 random(15);
  std::vector<std::uint8_t> noise(200);
  for (std::uint8_t& byte : noise)
    byte = static_cast<std::uint8_t>(random());
  // cut(n) keeps the first n bytes of the good file.
  const auto cut = [&good](std::size_t length) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int64_t sparseSize; // grown to this with holes when not 0
  } cases[] = {
      {"empty", {}, 0},
      {"cut in the magic", cut(3), 0},
      {"cut in the signature", cut(12), 0},
      {"cut in the value", cut(good.size() - 6), 0},
      {"cut at the last byte", cut(good.size() - 1), 0},
      {"random bytes", noise, 0},
      {"larger than a settings file can be", good, std::int64_t{17} << 20},
  };
  // For each case the load must fail with Damaged set and a reason; the save must then move the
  // old bytes to the name plus .damaged and write a fresh file that a new storage reads back as 8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = m_folder.File("damaged.hcfg");
    WriteFileBytes(file, c.bytes);
    if (c.sparseSize != 0) {
      // truncate grows the copy of the good file to 17 MiB, and the bytes past its old end read as
      // zeros.
      ASSERT_EQ(truncate(file.c_str(), c.sparseSize), 0);
    }
    // Read back after any growth, so original is exactly what the damaged copy must hold.
    const std::vector<std::uint8_t> original = FileBytes(file);

    HCfgStorage storage;
    storage.SetAutoLoad(false);
    storage.SetFileName(file);
    EXPECT_FALSE(storage.LoadSettings());
    EXPECT_TRUE(storage.Damaged());
    EXPECT_FALSE(storage.LoadError().empty());
    storage.Root()->SetInt("IDE/Value", 8);
    ASSERT_TRUE(storage.SaveSettings()) << ErrorText(kErrCurrent);

    EXPECT_FALSE(storage.Damaged());
    EXPECT_EQ(storage.DamagedCopy(), file + ".damaged");
    EXPECT_TRUE(FileBytes(file + ".damaged") == original) << "the damaged bytes survive";
    HCfgStorage reader;
    reader.SetFileName(file);
    EXPECT_EQ(reader.Root()->GetInt("IDE/Value", 0), 8);
    // Both files go, so the next case starts with no earlier copy beside it.
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".damaged");
  }
}

// A save broken off leaves a file that is shorter than its blocks say: cut at any byte it is
// damaged, with the reason, and kept aside whole instead of loading as fewer settings.
TEST_F(CfgStorage, AFileCutAtAnyByteIsDamagedAndKeptAside)
{
  // Four values of different types give the file several blocks to cut into.
  HCfgStorage writer;
  writer.SetAutoLoad(false);
  writer.SetFileName(m_folder.File("whole.hcfg"));
  writer.Root()->SetInt("IDE/Window/X", 120);
  writer.Root()->SetString("IDE/RecentFiles/File1", "/logs/a.nmea");
  writer.Root()->SetDouble("IDE/Graph/DOP", 2.5);
  writer.Root()->SetBool("IDE/Autosave", false);
  ASSERT_TRUE(writer.SaveSettings()) << ErrorText(kErrCurrent);
  const std::vector<std::uint8_t> whole = FileBytes(writer.FullPath());
  constexpr std::size_t kHeaderBytes = 16; // magic, signature length, signature

  const std::string file = m_folder.File("cut.hcfg");
  // Every length from empty up to one byte short of the whole file.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    WriteFileBytes(file, cut);
    HCfgStorage storage;
    storage.SetAutoLoad(false);
    storage.SetFileName(file);
    EXPECT_FALSE(storage.LoadSettings());
    EXPECT_TRUE(storage.Damaged());
    // Cuts of 0 to 15 bytes fall inside the header and read as not a settings file; a cut of 16
    // bytes or more reads as cut short.
    EXPECT_EQ(storage.LoadError(), length < kHeaderBytes ? "Not a settings file" : "Settings file cut short");
    // KeepDamagedFile moves the file aside without a save, and the copy must equal the cut bytes.
    ASSERT_TRUE(storage.KeepDamagedFile()) << ErrorText(kErrCurrent);
    EXPECT_TRUE(FileBytes(file + ".damaged") == cut);
    std::filesystem::remove(file + ".damaged");
  }

  // The loop wrote only to cut.hcfg, so the whole file still loads every value.
  HCfgStorage reader;
  reader.SetFileName(writer.FullPath());
  EXPECT_FALSE(reader.Damaged());
  EXPECT_EQ(reader.Root()->GetInt("IDE/Window/X", 0), 120);
  EXPECT_STREQ(reader.Root()->GetString("IDE/RecentFiles/File1", ""), "/logs/a.nmea");
  EXPECT_FALSE(reader.Root()->GetBool("IDE/Autosave", true));
}

TEST_F(CfgStorage, AFolderPipeOrDeviceIsNeitherReadNorReplaced)
{
  const std::string folder = m_folder.File("folder");
  const std::string pipe = m_folder.File("pipe");
  const std::string device = m_folder.File("device");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::string> nodes = {folder, pipe};
  // Only root may make a device node.
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    nodes.push_back(device);
  // For each node the load fails without marking it damaged, the save fails, and the node keeps
  // its type.
  for (const std::string& node : nodes) {
    SCOPED_TRACE(node);
    const auto type = std::filesystem::status(node).type();
    HCfgStorage storage;
    storage.SetAutoLoad(false);
    storage.SetFileName(node);
    EXPECT_FALSE(storage.LoadSettings());
    EXPECT_FALSE(storage.Damaged());
    EXPECT_FALSE(storage.SaveSettings());
    // A folder gives the system's own text; a pipe or device gives Not a regular file.
    EXPECT_STREQ(ErrorText(kErrCurrent), node == folder ? "Is a directory" : "Not a regular file");
    EXPECT_EQ(std::filesystem::status(node).type(), type);
  }
  // Only the nodes remain: no .damaged copy or other file was made beside them.
  EXPECT_EQ(FolderEntries(m_folder.Path()).size(), nodes.size());
}

TEST_F(CfgStorage, AutoSaveIsOnlyKept)
{
  // Only the flag's value is checked; nothing here saves because of it.
  m_storage.SetAutoSave(false);
  EXPECT_FALSE(m_storage.AutoSave());
}

TEST_F(CfgStorage, ALinkReadsAndWritesBelowItsKeyPath)
{
  HStorageLink link;
  link.SetStorage(&m_storage);
  link.SetKeyPath("IDE");
  HConfigItem* root = m_storage.Root();

  // Reading a missing value creates it below IDE with the default, typed by the read: an int for
  // ReadInt, a double for ReadFloat.
  EXPECT_EQ(link.ReadInt("Graph/DOP", 5), 5);
  EXPECT_EQ(root->FindItem("IDE/Graph/DOP")->ValueType(), hvInt);
  EXPECT_TRUE(link.ReadBool("Autosave", true));
  EXPECT_EQ(link.ReadFloat("Filter/Speed", 2.5), 2.5);
  EXPECT_EQ(root->FindItem("IDE/Filter/Speed")->ValueType(), hvDouble);
  // A null default reads as empty text.
  EXPECT_EQ(link.ReadString("LastPath", nullptr), "");
  EXPECT_EQ(link.ReadString("Name", "abc"), "abc");

  // Each Write returns the value it stored, which the tree then holds at the full path.
  EXPECT_EQ(link.WriteInt("Graph/DOP", 9), 9);
  EXPECT_FALSE(link.WriteBool("Autosave", false));
  EXPECT_EQ(link.WriteFloat("Filter/Speed", 0.5), 0.5);
  EXPECT_EQ(link.WriteString("LastPath", "/data/"), "/data/");
  EXPECT_EQ(root->GetInt("IDE/Graph/DOP", 0), 9);
  EXPECT_FALSE(root->GetBool("IDE/Autosave", true));
  EXPECT_EQ(root->GetDouble("IDE/Filter/Speed", 0), 0.5);
  EXPECT_STREQ(root->GetString("IDE/LastPath", ""), "/data/");

  // KeyItem is the item at the key path, and SubItem gives a child below it.
  EXPECT_EQ(link.KeyItem(), root->FindItem("IDE"));
  HConfigItem* window = link.SubItem("Window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, root->FindItem("IDE/Window"));
}

TEST_F(CfgStorage, ALinkWithoutStorageGivesTheDefaults)
{
  // With no storage, reads give their defaults, a null string default gives empty text, writes
  // return their argument, and item lookups give null.
  HStorageLink link;
  link.SetKeyPath("IDE");
  EXPECT_EQ(link.KeyItem(), nullptr);
  EXPECT_EQ(link.SubItem("Window"), nullptr);
  EXPECT_EQ(link.ReadInt("X", 4), 4);
  EXPECT_TRUE(link.ReadBool("B", true));
  EXPECT_EQ(link.ReadFloat("F", 1.5), 1.5);
  EXPECT_EQ(link.ReadString("S", "d"), "d");
  EXPECT_EQ(link.ReadString("S", nullptr), "");
  EXPECT_EQ(link.WriteInt("X", 6), 6);
  EXPECT_EQ(link.WriteString("S", "w"), "w");
}

TEST_F(CfgStorage, ALinkMovesBetweenStoragesAndAssignTakesKeyPathAndStorage)
{
  HCfgStorage other;
  HStorageLink link;
  link.SetKeyPath("IDE");
  link.SetStorage(&m_storage);
  // Moving to other leaves m_storage untouched, so the write lands only in other.
  link.SetStorage(&other);
  link.WriteInt("X", 1);
  EXPECT_EQ(m_storage.Root()->FindItem("IDE"), nullptr);
  EXPECT_EQ(other.Root()->GetInt("IDE/X", 0), 1);

  HStorageLink copy;
  copy.SetOnSave([this](HCfgStorage&) { m_events.push_back("copy"); });
  // Assign takes storage and key path, while the copy's own save handler stays and fires when
  // other saves.
  copy.Assign(link);
  EXPECT_EQ(copy.Storage(), &other);
  EXPECT_EQ(copy.KeyPath(), "IDE");
  other.SetFileName(m_folder.File("other.hcfg"));
  ASSERT_TRUE(other.SaveSettings());
  EXPECT_EQ(m_events, std::vector<std::string>{"copy"});
}

TEST_F(CfgStorage, ADestroyedStorageUnbindsItsLinksAndADestroyedLinkLeavesItsStorage)
{
  HStorageLink survivor;
  {
    HCfgStorage storage;
    // The storage goes out of scope at the brace, and the link must drop its pointer so that its
    // reads fall back to the defaults.
    survivor.SetStorage(&storage);
  }
  EXPECT_EQ(survivor.Storage(), nullptr);
  EXPECT_EQ(survivor.ReadInt("X", 3), 3);

  {
    HStorageLink gone;
    gone.SetStorage(&m_storage);
    // The link is destroyed before the save, so this handler must never be called.
    gone.SetOnSave([this](HCfgStorage&) { m_events.push_back("gone"); });
  }
  m_storage.SetFileName(m_folder.File("a.hcfg"));
  ASSERT_TRUE(m_storage.SaveSettings());
  EXPECT_TRUE(m_events.empty());
}

} // namespace
