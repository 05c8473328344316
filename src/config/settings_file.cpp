/*
 * Reads and writes the binary settings tree. SettingsReader moves one cursor over a byte span.
 * ReadHeader must run first; then ReadChildren recurses block by block, each entry being a name, a
 * typed value and its own block. Every byte is taken through Take, so a short file stops the walk
 * and leaves a reason for ReadSettings to report. The writing functions build the same layout in a
 * string and keep the same depth limit as the reader.
 */
#include "settings_file.h"

#include "config_node.h"
#include "little_endian.h"
#include "support/error.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t kMagic = 0x45657254; // "TreE"
constexpr char kSignature[] = "RTSm0001";
constexpr std::size_t kSignatureLength = sizeof kSignature - 1;
constexpr std::size_t kMaxNameLength = 0xFFFF;

// Payload size of the number types 1 to 8.
std::size_t NumberSize(std::uint8_t type)
{
  static constexpr std::size_t kSizes[] = {0, 1, 1, 2, 2, 4, 4, 4, 8};
  return kSizes[type];
}

class SettingsReader {
public:
  explicit SettingsReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  bool ReadHeader();
  bool ReadChildren(HConfigNode& node, int depth);
  const char* Failure() const { return m_failure; }

private:
  // Every length is checked against the bytes actually there, before anything is allocated;
  // a file that ends before the structure does was cut short.
  const std::uint8_t* Take(std::size_t count);
  bool ReadNumber(std::size_t width, std::uint64_t& value);
  bool ReadName(std::string& name);
  bool ReadValue(HConfigNode& node);
  bool Fail(const char* reason);

  std::span<const std::uint8_t> m_bytes;
  std::size_t m_position = 0;
  // The reason kept when a check fails without calling Fail, such as a wrong magic number.
  const char* m_failure = "Damaged settings file";
};

const std::uint8_t* SettingsReader::Take(std::size_t count)
{
  // Written as a subtraction so a huge count read from the file cannot overflow m_position +
  // count. m_position never passes the end, so the subtraction does not wrap.
  if (m_bytes.size() - m_position < count) {
    Fail("Settings file cut short");
    return nullptr;
  }
  const std::uint8_t* bytes = m_bytes.data() + m_position;
  m_position += count;
  return bytes;
}

bool SettingsReader::ReadNumber(std::size_t width, std::uint64_t& value)
{
  const std::uint8_t* bytes = Take(width);
  if (bytes == nullptr)
    return false;
  value = LoadLittleEndian(bytes, width);
  return true;
}

bool SettingsReader::Fail(const char* reason)
{
  m_failure = reason;
  return false;
}

bool SettingsReader::ReadHeader()
{
  std::uint64_t magic = 0;
  std::uint64_t length = 0;
  if (!ReadNumber(4, magic) || magic != kMagic || !ReadNumber(4, length))
    return false;
  // The signature is taken at the length the file states before that length is compared.
  // ReadSettings reports any header failure as not a settings file, whatever m_failure holds.
  const std::uint8_t* signature = Take(length);
  return signature != nullptr && length == kSignatureLength
         && memcmp(signature, kSignature, kSignatureLength) == 0;
}

// A name ends at its first zero byte, as a name given to the tree would.
bool SettingsReader::ReadName(std::string& name)
{
  std::uint64_t length = 0;
  if (!ReadNumber(2, length))
    return false;
  const std::uint8_t* bytes = Take(length);
  if (bytes == nullptr)
    return false;
  const auto* text = reinterpret_cast<const char*>(bytes);
  // All length bytes are consumed even when the name stops early: length 5 with bytes a, b, zero,
  // c, d gives "ab" and moves the cursor by 5.
  name.assign(text, strnlen(text, length));
  return true;
}

bool SettingsReader::ReadValue(HConfigNode& node)
{
  std::uint64_t type = 0;
  if (!ReadNumber(1, type))
    return false;
  if (type == hvNone)
    return true;
  if (type > hvString)
    return Fail("Unknown value type in the settings file");
  const auto valueType = static_cast<HValueType>(type);
  std::uint64_t value = 0;
  if (valueType == hvData || valueType == hvString) {
    // Take checks the 4-byte length against the bytes left before StoreBlock sees them.
    const std::uint8_t* bytes = ReadNumber(4, value) ? Take(value) : nullptr;
    return bytes != nullptr && node.StoreBlock(valueType, bytes, value);
  }
  if (!ReadNumber(NumberSize(valueType), value))
    return false;
  // Float and double payloads are raw bit patterns; integer payloads go on as their low 32 bits.
  if (valueType == hvFloat)
    node.StoreReal(valueType, std::bit_cast<float>(static_cast<std::uint32_t>(value)));
  else if (valueType == hvDouble)
    node.StoreReal(valueType, std::bit_cast<double>(value));
  else
    node.StoreInteger(valueType, static_cast<std::uint32_t>(value));
  return true;
}

bool SettingsReader::ReadChildren(HConfigNode& node, int depth)
{
  std::uint64_t magic = 0;
  std::uint64_t count = 0;
  if (!ReadNumber(4, magic) || magic != kMagic || !ReadNumber(4, count))
    return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string name;
    if (!ReadName(name))
      return false;
    // The root's children are depth 1, so entries of a block read at depth 65 fail. This happens
    // after their name is read and before any node is added; an empty block at that depth passes.
    if (depth > kMaxSettingsDepth)
      return Fail("Settings file nested too deeply");
    HConfigNode* child = node.AppendChild(std::move(name));
    if (child == nullptr || !ReadValue(*child) || !ReadChildren(*child, depth + 1))
      return false;
  }
  return true;
}

void PutNumber(std::string& out, std::uint64_t value, std::size_t width)
{
  char bytes[8];
  StoreLittleEndian(value, width, bytes);
  out.append(bytes, width);
}

bool WriteValue(const HConfigNode& node, std::string& out)
{
  const std::uint8_t type = node.Type();
  out.push_back(static_cast<char>(type));
  if (type == hvData || type == hvString) {
    const std::string& bytes = node.Bytes();
    // The block length is written in 4 bytes, so a larger value cannot be framed.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
      SetErrorText("Setting \"%s\" is too large to be stored", node.Name());
      return false;
    }
    PutNumber(out, bytes.size(), 4);
    out += bytes;
  } else if (type == hvFloat) {
    // Real is narrowed to float before its bits are taken.
    PutNumber(out, std::bit_cast<std::uint32_t>(static_cast<float>(node.Real())), 4);
  } else if (type == hvDouble) {
    PutNumber(out, std::bit_cast<std::uint64_t>(node.Real()), 8);
  } else if (type != hvNone) {
    PutNumber(out, node.IntegerBits(), NumberSize(type));
  }
  return true;
}

bool WriteChildren(const HConfigNode& node, std::string& out, int depth)
{
  PutNumber(out, kMagic, 4);
  PutNumber(out, node.Children().size(), 4);
  for (const auto& child : node.Children()) {
    // Checked per child, as in the reader, so an empty block at depth 65 is both written and read
    // back.
    if (depth > kMaxSettingsDepth) {
      SetErrorText("Settings nested deeper than %d levels cannot be stored", kMaxSettingsDepth);
      return false;
    }
    const std::string& name = child->NameText();
    // Names are cut to fit the 2-byte length field.
    const std::size_t nameLength = std::min(name.size(), kMaxNameLength);
    PutNumber(out, nameLength, 2);
    out.append(name, 0, nameLength);
    if (!WriteValue(*child, out) || !WriteChildren(*child, out, depth + 1))
      return false;
  }
  return true;
}

} // namespace

bool ReadSettings(HConfigNode& root, std::span<const std::uint8_t> bytes)
{
  SettingsReader reader(bytes);
  if (!reader.ReadHeader()) {
    SetErrorText("Not a settings file");
    return false;
  }
  // Clearing waits until the header is accepted; after a failed read, a second clear drops the
  // entries appended so far.
  root.ClearForLoad();
  if (reader.ReadChildren(root, 1))
    return true;
  root.ClearForLoad();
  SetErrorText("%s", reader.Failure());
  return false;
}

bool WriteSettings(const HConfigNode& root, std::string& bytes)
{
  bytes.clear();
  PutNumber(bytes, kMagic, 4);
  PutNumber(bytes, kSignatureLength, 4);
  // Appending the C string stops at its terminator, so exactly kSignatureLength bytes follow the
  // length.
  bytes += kSignature;
  return WriteChildren(root, bytes, 1);
}
