/*
 * Tests the binary settings format that HTreeConfig saves and loads. FileBuilder writes the
 * expected bytes by hand: a header of the "TreE" magic, a 32-bit length and a signature, then a
 * block whose count is followed by that many entries. Each entry holds a 16-bit name length, the
 * name, a type byte, any value, and the item's own children block. Tests compare saved bytes with
 * built ones, reload saved files into a second tree, and feed cut or patched bytes to LoadBytes to
 * see what a failed load leaves. Others check that Save replaces a file whole and keeps the old
 * one when a write or the nesting limit stops it.
 */
#include "config/config_item.h"
#include "support/error.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes settings file bytes by hand, little-endian.
class FileBuilder {
public:
  // Each width is written little-endian through Number.
  FileBuilder& U8(std::uint8_t value) { return Number(value, 1); }
  FileBuilder& U16(std::uint16_t value) { return Number(value, 2); }
  FileBuilder& U32(std::uint32_t value) { return Number(value, 4); }
  FileBuilder& Text(const std::string& text)
  {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  FileBuilder& Magic() { return Text("TreE"); }
  // With the default signature this is 16 bytes: 4 of magic, 4 of length and 8 of signature.
  FileBuilder& Header(const std::string& signature = "RTSm0001")
  {
    return Magic().U32(static_cast<std::uint32_t>(signature.size())).Text(signature);
  }
  // A children block: the magic, then the number of entries that follow.
  FileBuilder& Block(std::uint32_t count) { return Magic().U32(count); }
  FileBuilder& Name(const std::string& name)
  {
    return U16(static_cast<std::uint16_t>(name.size())).Text(name);
  }
  const Bytes& Get() const { return m_bytes; }

private:
  // value >> 8*i picks byte i, lowest first, so a value of 5 at width 4 gives 05 00 00 00.
  FileBuilder& Number(std::uint64_t value, int width)
  {
    for (int i = 0; i < width; ++i)
      m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }

  Bytes m_bytes;
};

// A nested chain of "L" items, depth levels deep.
Bytes NestedFile(int depth)
{
  // Each level opens a block of one entry holding an item with no value, whose own block holds the
  // next level; the final Block(0) is the deepest item's empty children block.
  FileBuilder file;
  file.Header();
  for (int i = 0; i < depth; ++i)
    file.Block(1).Name("L").U8(hvNone);
  return file.Block(0).Get();
}

std::string NestedPath(int depth)
{
  // Slash-joined lookup path to the deepest item: a depth of 3 gives L/L/L.
  std::string path = "L";
  for (int i = 1; i < depth; ++i)
    path += "/L";
  return path;
}

// Makes writes past a size fail with EFBIG, as a full disk makes them fail.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t size)
  {
    // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of ending the test
    // process.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_oldLimit);
    rlimit limit = m_oldLimit;
    // Only the soft limit is lowered and the hard one is kept, so the destructor can raise it
    // back.
    limit.rlim_cur = size;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit()
  {
    // The limit and the handler are restored in reverse order of setting.
    setrlimit(RLIMIT_FSIZE, &m_oldLimit);
    signal(SIGXFSZ, m_oldHandler);
  }
  // Not copyable, so the old limit and handler are restored exactly once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit m_oldLimit{};
  void (*m_oldHandler)(int);
};

class SettingsFile : public testing::Test {
protected:
  ~SettingsFile() override
  {
    DestroyTreeConfig(m_tree);
    DestroyTreeConfig(m_other);
  }

  // Saves m_tree and returns the file's bytes for comparison with a built file.
  Bytes Saved()
  {
    const std::string path = m_folder.File("saved.hcfg");
    EXPECT_TRUE(m_tree->Save(path.c_str())) << ErrorText(kErrCurrent);
    return FileBytes(path);
  }

  // Saves the tree and loads the file into the other tree.
  HConfigItem* Reloaded()
  {
    const std::string path = m_folder.File("reloaded.hcfg");
    EXPECT_TRUE(m_tree->Save(path.c_str())) << ErrorText(kErrCurrent);
    EXPECT_TRUE(m_other->Load(path.c_str())) << ErrorText(kErrCurrent);
    return m_other->Root();
  }

  TempFolder m_folder;
  HTreeConfig* m_tree = CreateTreeConfig();
  HConfigItem* m_root = m_tree->Root();
  HTreeConfig* m_other = CreateTreeConfig();
};

TEST_F(SettingsFile, OneIntegerItemIsFortyExactBytes)
{
  m_root->SetInt("A", 5);
  // Header 16 + root block 8 + name 3 + type 1 + value 4 + A's empty block 8 = 40 bytes.
  const Bytes expected = FileBuilder()
                           .Header()
                           .Block(1)
                           .Name("A")
                           .U8(hvInt)
                           .U32(5)
                           .Block(0)
                           .Get();
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(Saved(), expected);
}

TEST_F(SettingsFile, TextIsWrittenWithItsTerminatingZero)
{
  m_root->SetString("T", "abc");
  // A text length of 4 counts the three letters and the terminating zero.
  const Bytes expected = FileBuilder()
                           .Header()
                           .Block(1)
                           .Name("T")
                           .U8(hvString)
                           .U32(4)
                           .Text(std::string("abc\0", 4))
                           .Block(0)
                           .Get();
  EXPECT_EQ(Saved(), expected);
}

TEST_F(SettingsFile, EveryTypeSurvivesASaveAndALoad)
{
  m_root->SetByte("Byte", 200);
  m_root->SetChar("Char", -5);
  m_root->SetWord("Word", 60000);
  m_root->SetUInt("DWord", 0xFFFFFFF0u);
  m_root->SetInt("Group/Int", -7);
  m_root->SetBool("Group/Bool", true);
  m_root->SetFloat("Group/Deeper/Float", 1.5f);
  m_root->SetDouble("Double", -2.25);
  m_root->SetData("Data", "a\0b", 3);
  m_root->SetString("String", "h\xC3\xA9llo");
  m_root->SetString("Empty", "");
  m_root->OpenItem("None");

  HConfigItem* loaded = Reloaded();
  EXPECT_EQ(loaded->GetByte("Byte", 0), 200);
  EXPECT_EQ(loaded->GetChar("Char", 0), -5);
  // A Char item reads back through GetInt with its sign kept, and a Float reads back through
  // GetDouble.
  EXPECT_EQ(loaded->GetInt("Char", 0), -5);
  EXPECT_EQ(loaded->GetWord("Word", 0), 60000);
  EXPECT_EQ(loaded->GetUInt("DWord", 0), 0xFFFFFFF0u);
  EXPECT_EQ(loaded->GetInt("Group/Int", 0), -7);
  EXPECT_TRUE(loaded->GetBool("Group/Bool", false));
  EXPECT_EQ(loaded->GetFloat("Group/Deeper/Float", 0), 1.5f);
  EXPECT_EQ(loaded->GetDouble("Group/Deeper/Float", 0), 1.5);
  EXPECT_EQ(loaded->GetDouble("Double", 0), -2.25);
  char data[3] = {};
  loaded->GetData("Data", data, nullptr, 3);
  EXPECT_EQ(std::string(data, 3), std::string("a\0b", 3));
  EXPECT_STREQ(loaded->GetString("String", ""), "h\xC3\xA9llo");
  EXPECT_STREQ(loaded->GetString("Empty", "x"), "");

  const std::pair<const char*, int> types[] = {
    {"Byte", hvByte},   {"Char", hvChar},     {"Word", hvWord}, {"DWord", hvDWord},
    {"Group", hvNone},  {"Group/Int", hvInt}, {"Group/Deeper/Float", hvFloat},
    {"Double", hvDouble}, {"Data", hvData},   {"String", hvString}, {"None", hvNone},
  };
  for (const auto& [path, type] : types) {
    SCOPED_TRACE(path);
    ASSERT_NE(loaded->FindItem(path), nullptr);
    EXPECT_EQ(loaded->FindItem(path)->ValueType(), type);
  }
  EXPECT_EQ(loaded->Count(), m_root->Count());
  // Group was created by the fifth Set call, so index 4 shows that loaded children keep file
  // order.
  EXPECT_STREQ(loaded->ItemAt(4)->Name(), "Group"); // file order is child order
}

TEST_F(SettingsFile, SavingALoadedFileGivesTheSameBytes)
{
  // 0xFFFE as Short and 0xFF as Char check sign extension on read; 0x3FC00000 holds the bits of
  // the float 1.5. The Short item keeps its type through the save, so the saved bytes match the
  // loaded ones.
  const Bytes file = FileBuilder()
                       .Header()
                       .Block(3)
                       .Name("Short").U8(hvShort).U16(0xFFFE).Block(0)
                       .Name("Char").U8(hvChar).U8(0xFF).Block(0)
                       .Name("Group").U8(hvNone).Block(1)
                         .Name("Float").U8(hvFloat).U32(0x3FC00000).Block(0)
                       .Get();
  ASSERT_TRUE(m_tree->LoadBytes(file));
  EXPECT_EQ(m_root->FindItem("Short")->ValueType(), hvShort);
  EXPECT_EQ(m_root->GetInt("Short", 0), -2);
  EXPECT_EQ(m_root->GetInt("Char", 0), -1);
  EXPECT_EQ(m_root->GetFloat("Group/Float", 0), 1.5f);
  EXPECT_EQ(Saved(), file);
}

TEST_F(SettingsFile, RepeatedNamesInAFileGiveRepeatedItemsAndLookupsFindTheFirst)
{
  // Equal names load as separate children, and a lookup by name stops at the first.
  const Bytes file = FileBuilder()
                       .Header()
                       .Block(2)
                       .Name("A").U8(hvInt).U32(1).Block(0)
                       .Name("A").U8(hvInt).U32(2).Block(0)
                       .Get();
  ASSERT_TRUE(m_tree->LoadBytes(file));
  EXPECT_EQ(m_root->Count(), 2);
  EXPECT_EQ(m_root->GetInt("A", 0), 1);
  EXPECT_EQ(m_root->FindItem("A"), m_root->ItemAt(0));
}

TEST_F(SettingsFile, TextWithoutATerminatingZeroReadsAsItsBytes)
{
  // Length 2 with no zero byte: the loaded text still ends after those two bytes.
  const Bytes file =
    FileBuilder().Header().Block(1).Name("T").U8(hvString).U32(2).Text("ab").Block(0).Get();
  ASSERT_TRUE(m_tree->LoadBytes(file));
  EXPECT_STREQ(m_root->GetString("T", "x"), "ab");
}

TEST_F(SettingsFile, NamesLongerThanTheLengthFieldAreCut)
{
  const std::string longName(70000, 'n');
  // 70000 is above the 65535 that the 16-bit length field holds, so the saved name is cut to 65535
  // bytes. The item after it still loads, which shows the cut name and its length stay in step.
  m_root->SetInt(longName, 3);
  m_root->SetInt("After", 4);
  HConfigItem* loaded = Reloaded();
  ASSERT_EQ(loaded->Count(), 2);
  EXPECT_EQ(std::string(loaded->ItemAt(0)->Name()), longName.substr(0, 65535));
  EXPECT_EQ(loaded->GetInt("After", 0), 4);
}

// Tree state after a load: still holding Old, empty, or filled from the file.
enum class TreeAfter { kUntouched, kEmpty, kKeptFirst };

TEST_F(SettingsFile, ALoadThatFailsLeavesTheTreeUntouchedOrEmpty)
{
  // Entry A ends at byte 40, entry B (text "hi") at 59.
  const Bytes good = FileBuilder()
                       .Header()
                       .Block(2)
                       .Name("A").U8(hvInt).U32(5).Block(0)
                       .Name("B").U8(hvString).U32(3).Text(std::string("hi\0", 3)).Block(0)
                       .Get();
  // Byte offsets: magic 0-3, signature length 4-7, signature 8-15, root block 16-23, A's name
  // 24-26, type 27, value 28-31, A's block 32-39, B's name 40-42, type 43, text length 44-47, text
  // 48-50, B's block 51-58.
  ASSERT_EQ(good.size(), 59u);
  // cut keeps the first size bytes; patched changes one byte of a copy.
  const auto cut = [&good](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  const auto patched = [&good](std::size_t at, std::uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    bool result;
    TreeAfter after;
  };
  // Failures inside the 16-byte header leave the old tree, while any failure after it leaves the
  // tree empty. Byte 7 is the high byte of the signature length and byte 47 that of B's text
  // length, so 0x80 and 0xFF there give lengths far past the file's end. Byte 27 is A's type.
  const Case cases[] = {
    {"whole file", good, true, TreeAfter::kKeptFirst},
    {"empty", {}, false, TreeAfter::kUntouched},
    {"wrong magic", patched(0, 't'), false, TreeAfter::kUntouched},
    {"signature in another case", patched(8, 'r'), false, TreeAfter::kUntouched},
    {"signature length beyond the file", patched(7, 0x80), false, TreeAfter::kUntouched},
    {"cut in the signature", cut(12), false, TreeAfter::kUntouched},
    {"cut in the root's block", cut(20), false, TreeAfter::kEmpty},
    {"wrong magic of the root's block", patched(16, 'x'), false, TreeAfter::kEmpty},
    {"cut inside a value", cut(30), false, TreeAfter::kEmpty},
    {"cut after the type", cut(28), false, TreeAfter::kEmpty},
    {"cut inside a children block", cut(36), false, TreeAfter::kEmpty},
    {"wrong magic of a children block", patched(32, 'x'), false, TreeAfter::kEmpty},
    {"type above 10", patched(27, 11), false, TreeAfter::kEmpty},
    {"text length beyond the file", patched(47, 0xFF), false, TreeAfter::kEmpty},
    {"cut inside text bytes", cut(50), false, TreeAfter::kEmpty},
    {"cut where a name length is due", cut(40), false, TreeAfter::kEmpty},
    {"cut inside a name length", cut(41), false, TreeAfter::kEmpty},
    {"cut inside a name", cut(42), false, TreeAfter::kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a tree holding only Old.
    m_root->ClearItems();
    m_root->SetInt("Old", 1);
    EXPECT_EQ(m_tree->LoadBytes(c.bytes), c.result);
    switch (c.after) {
    case TreeAfter::kUntouched:
      EXPECT_EQ(m_root->Count(), 1);
      EXPECT_NE(m_root->FindItem("Old"), nullptr);
      EXPECT_EQ(LastErrorCode(), kErrStoredText);
      break;
    case TreeAfter::kEmpty:
      EXPECT_EQ(m_root->Count(), 0);
      EXPECT_EQ(LastErrorCode(), kErrStoredText);
      break;
    case TreeAfter::kKeptFirst:
      EXPECT_EQ(m_root->FindItem("Old"), nullptr);
      EXPECT_EQ(m_root->GetInt("A", 0), 5);
      break;
    }
  }
}

TEST_F(SettingsFile, LoadingAMissingFileKeepsTheTreeAndGivesTheSystemReason)
{
  m_root->SetInt("Old", 1);
  EXPECT_FALSE(m_tree->Load(m_folder.File("missing.hcfg").c_str()));
  // The system's own errno is reported for the missing file.
  EXPECT_EQ(LastErrorCode(), ENOENT);
  EXPECT_EQ(m_root->GetInt("Old", 0), 1);
}

TEST_F(SettingsFile, NestingUpToTheLimitLoadsAndDeeperFailsWithoutExhaustingTheStack)
{
  // 64 levels load, 65 fail and leave the tree empty, and 200000 must fail too without nesting
  // calls that deep.
  ASSERT_TRUE(m_tree->LoadBytes(NestedFile(64)));
  EXPECT_NE(m_root->FindItem(NestedPath(64)), nullptr);

  EXPECT_FALSE(m_tree->LoadBytes(NestedFile(65)));
  EXPECT_EQ(m_root->Count(), 0);

  m_root->SetInt("Old", 1);
  EXPECT_FALSE(m_tree->LoadBytes(NestedFile(200000)));
  EXPECT_EQ(m_root->Count(), 0);
}

TEST_F(SettingsFile, ATreeNestedBeyondTheLimitIsNotSavedAndTheOldFileStays)
{
  const std::string path = m_folder.File("Trackel.hcfg");
  // An item 64 levels below the root, the deepest that still saves.
  m_root->SetInt(NestedPath(64), 1);
  ASSERT_TRUE(m_tree->Save(path.c_str()));
  const Bytes before = FileBytes(path);
  ASSERT_TRUE(m_other->Load(path.c_str()));
  EXPECT_EQ(m_other->Root()->GetInt(NestedPath(64), 0), 1);

  m_root->SetInt(NestedPath(65), 2);
  // One more level: Save fails with kErrStoredText, the old bytes stay, and no temporary file is
  // left.
  EXPECT_FALSE(m_tree->Save(path.c_str()));
  EXPECT_EQ(LastErrorCode(), kErrStoredText);
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"Trackel.hcfg"});
}

TEST_F(SettingsFile, AWriteThatBreaksOffLeavesTheOldFileAsItWas)
{
  const std::string path = m_folder.File("Trackel.hcfg");
  m_root->SetInt("A", 1);
  ASSERT_TRUE(m_tree->Save(path.c_str()));
  const Bytes before = FileBytes(path);
  // 1000 more bytes push the new file past the limit set below.
  m_root->SetString("Long", std::string(1000, 'x').c_str());
  {
    // The limit is the old size plus 10 bytes, so writing the larger new file fails partway with
    // EFBIG.
    FileSizeLimit limit(before.size() + 10);
    EXPECT_FALSE(m_tree->Save(path.c_str()));
    EXPECT_EQ(LastErrorCode(), EFBIG);
  }
  // The unchanged bytes and the single entry show the target was untouched and the partial
  // temporary file was removed.
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"Trackel.hcfg"});
}

TEST_F(SettingsFile, ASaveReplacesTheOldFileAndLeavesNoTemporaryFile)
{
  const std::string path = m_folder.File("Trackel.hcfg");
  m_root->SetInt("A", 1);
  ASSERT_TRUE(m_tree->Save(path.c_str()));
  m_root->SetInt("A", 2);
  ASSERT_TRUE(m_tree->Save(path.c_str()));
  ASSERT_TRUE(m_other->Load(path.c_str()));
  EXPECT_EQ(m_other->Root()->GetInt("A", 0), 2);
  EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"Trackel.hcfg"});
}

TEST_F(SettingsFile, ASaveThatCannotReplaceTheTargetLeavesItAndGivesTheReason)
{
  const std::string target = m_folder.File("target");
  std::filesystem::create_directory(target);
  WriteFileBytes(target + "/inside", {1, 2, 3});
  m_root->SetInt("A", 1);
  // A folder as target gives EISDIR, and its contents stay as they were.
  EXPECT_FALSE(m_tree->Save(target.c_str()));
  EXPECT_EQ(LastErrorCode(), EISDIR);
  EXPECT_EQ(FileBytes(target + "/inside"), (Bytes{1, 2, 3}));
  EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"target"});
}

TEST_F(SettingsFile, ASaveKeepsTheOldFilesPermissionsAndWritesThroughASymbolicLink)
{
  namespace fs = std::filesystem;
  const std::string real = m_folder.File("real.hcfg");
  const std::string link = m_folder.File("link.hcfg");
  m_root->SetInt("A", 1);
  ASSERT_TRUE(m_tree->Save(real.c_str()));
  // Owner read and write only, so the check at the end shows the mode was carried over to the new
  // file.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, link);

  m_root->SetInt("A", 2);
  // Saving through the link replaces the real file and leaves the link in place.
  ASSERT_TRUE(m_tree->Save(link.c_str())) << ErrorText(kErrCurrent);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(m_other->Load(real.c_str()));
  EXPECT_EQ(m_other->Root()->GetInt("A", 0), 2);
}

TEST_F(SettingsFile, LoadingSomethingOtherThanAFileFailsAndKeepsTheTree)
{
  m_root->SetInt("Old", 1);
  EXPECT_FALSE(m_tree->Load(m_folder.Path().c_str()));
  EXPECT_EQ(LastErrorCode(), EISDIR);
  // /dev/zero is a character device, not a regular file; the load reports EINVAL and keeps the
  // tree.
  EXPECT_FALSE(m_tree->Load("/dev/zero"));
  EXPECT_EQ(LastErrorCode(), EINVAL);
  EXPECT_EQ(m_root->GetInt("Old", 0), 1);
}

TEST_F(SettingsFile, ASaveIntoAMissingFolderFailsWithTheSystemReason)
{
  m_root->SetInt("A", 1);
  // The missing folder's ENOENT is passed on from the system.
  EXPECT_FALSE(m_tree->Save(m_folder.File("no/such/folder.hcfg").c_str()));
  EXPECT_EQ(LastErrorCode(), ENOENT);
}

} // namespace
