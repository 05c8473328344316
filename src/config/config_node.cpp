/*
 * Implements the settings tree's items. Each node owns its children in order and holds one typed
 * value: an integer widened to 32 bits, a double, or a byte string used for both data and text.
 * Children are found path component by component. Typed reads create a missing item holding the
 * default; otherwise they convert a value of another class without altering it, except that text
 * and data reads retype the item. Before a write changes a value, NoteWrite is told whether the
 * value stays the same, and deletions are reported to the owning tree; MergeChangesInto and
 * ForgetChanges use the m_changed and m_stored flags to carry only this program's edits onto
 * another tree.
 */
#include "config_node.h"

#include "little_endian.h"
#include "number_literal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

// Describes how one integer getter reads: the type a missing item is created with, and the width
// and signedness used when the value must come from data bytes or be parsed from text.
struct HIntegerRead {
  HValueType createType; // the type a missing item is created with
  std::size_t byteWidth;
  bool isSigned;
};

namespace {

constexpr HIntegerRead kByteRead{hvByte, 1, false};
constexpr HIntegerRead kCharRead{hvChar, 1, true};
constexpr HIntegerRead kWordRead{hvWord, 2, false};
constexpr HIntegerRead kDWordRead{hvDWord, 4, false};
constexpr HIntegerRead kIntRead{hvInt, 4, true};

bool IsSeparator(char c)
{
  return c == '/' || c == '\\';
}

bool IsIntegerType(std::uint8_t type)
{
  return type >= hvByte && type <= hvInt;
}

bool IsRealType(std::uint8_t type)
{
  return type == hvFloat || type == hvDouble;
}

bool IsDataType(std::uint8_t type)
{
  return type == hvData || type == hvString;
}

// Takes the first component off the path, with the separators that follow it.
std::string TakeComponent(std::string_view& path)
{
  // With no separator, find_first_of gives npos, which min turns into the whole rest. Example:
  // "Graph//DOP" yields "Graph" and leaves "DOP"; "Graph/" leaves an empty path, so a trailing
  // separator is ignored.
  const std::size_t end = std::min(path.find_first_of("/\\"), path.size());
  std::string component(path.substr(0, end));
  path.remove_prefix(end);
  while (!path.empty() && IsSeparator(path.front()))
    path.remove_prefix(1);
  return component;
}

// hvByte and hvWord keep the low bits (0x1FF as hvByte is 0xFF), hvChar and hvShort sign-extend
// (0xFF as hvChar becomes 0xFFFFFFFF), and the 32-bit types pass through.
std::uint32_t WidenInteger(HValueType type, std::uint32_t value)
{
  switch (type) {
  case hvByte: return value & 0xFFu;
  case hvChar: return static_cast<std::uint32_t>(static_cast<std::int8_t>(value));
  case hvWord: return value & 0xFFFFu;
  case hvShort: return static_cast<std::uint32_t>(static_cast<std::int16_t>(value));
  default: return value;
  }
}

// Truncates toward zero; values beyond 64 bits saturate, then the low 32 bits count.
std::uint32_t TruncateReal(double value)
{
  if (std::isnan(value))
    return 0;
  constexpr double kLimit = 9223372036854775808.0; // 2^63
  // Example: 3.7 gives 3, and -3.7 gives -3, stored as 0xFFFFFFFD.
  const double whole = std::trunc(value);
  // Above the range, INT64_MAX's low 32 bits give 0xFFFFFFFF; below it, INT64_MIN's give 0. -2^63
  // itself passes the strict comparison and converts exactly.
  if (whole >= kLimit)
    return static_cast<std::uint32_t>(INT64_MAX);
  if (whole < -kLimit)
    return static_cast<std::uint32_t>(INT64_MIN);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

} // namespace

HConfigNode::HConfigNode(HConfigTree* tree, HConfigNode* parent, std::string name)
  : m_tree(tree), m_parent(parent), m_name(std::move(name))
{
}

HConfigNode::~HConfigNode() = default;

HConfigNode* HConfigNode::FindChild(const std::string& name)
{
  // Names are compared with strcoll, the current locale's collation, and the first match in order
  // wins.
  for (const auto& child : m_children)
    if (strcoll(child->m_name.c_str(), name.c_str()) == 0)
      return child.get();
  return nullptr;
}

HConfigNode* HConfigNode::AppendChild(std::string name)
{
  try {
    m_children.push_back(std::make_unique<HConfigNode>(m_tree, this, std::move(name)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return m_children.back().get();
}

void HConfigNode::RemoveChild(const HConfigNode* child)
{
  // Erasing the owning pointer destroys the child with its whole subtree; a pointer that is not a
  // child is ignored.
  const auto it = std::find_if(m_children.begin(), m_children.end(),
                               [child](const auto& owned) { return owned.get() == child; });
  if (it != m_children.end())
    m_children.erase(it);
}

// A path that is empty or begins with a separator names this item.
HConfigNode* HConfigNode::FindNode(std::string_view path)
{
  if (path.empty() || IsSeparator(path.front()))
    return this;
  HConfigNode* node = this;
  // Each step consumes one component, and the walk ends with none as soon as a component has no
  // matching child.
  while (node != nullptr && !path.empty())
    node = node->FindChild(TakeComponent(path));
  return node;
}

HConfigNode* HConfigNode::OpenNode(std::string_view path)
{
  if (path.empty() || IsSeparator(path.front()))
    return this;
  HConfigNode* node = this;
  while (node != nullptr && !path.empty()) {
    std::string name = TakeComponent(path);
    HConfigNode* child = node->FindChild(name);
    // A missing component is appended after the existing children. If appending fails, the walk
    // stops with none, and the parents already made stay in the tree.
    node = child != nullptr ? child : node->AppendChild(std::move(name));
  }
  return node;
}

HConfigItem* HConfigNode::OpenItem(std::string_view path)
{
  return OpenNode(path);
}

HConfigItem* HConfigNode::FindItem(std::string_view path)
{
  return FindNode(path);
}

HConfigItem* HConfigNode::Item(std::string_view path)
{
  return OpenNode(path);
}

void HConfigNode::DeleteItem(HConfigItem* item)
{
  // No item means this one. dynamic_cast rejects other implementations, and the checks refuse
  // another tree's item and the root. The target need not lie under this item.
  HConfigNode* target = item == nullptr ? this : dynamic_cast<HConfigNode*>(item);
  if (target == nullptr || target->m_tree != m_tree || target->m_parent == nullptr)
    return;
  // Reported before removal because RemoveChild destroys the target, after which the reference
  // would dangle.
  m_tree->NoteDeleted(*target);
  target->m_parent->RemoveChild(target);
}

void HConfigNode::ClearItems()
{
  for (const auto& child : m_children)
    m_tree->NoteDeleted(*child);
  m_children.clear();
}

void HConfigNode::ClearForLoad()
{
  // Unlike ClearItems, no deletion is reported; the tree is then told to forget its changes, so
  // loaded content counts as unchanged.
  m_children.clear();
  m_tree->ForgetChanges();
}

std::vector<std::string> HConfigNode::PathFromRoot() const
{
  std::vector<std::string> path;
  // Collects names from the root's child down to this item, so DOP under Graph gives
  // {"Graph","DOP"} and the root gives an empty list.
  for (const HConfigNode* node = this; node->m_parent != nullptr; node = node->m_parent)
    path.insert(path.begin(), node->m_name);
  return path;
}

void HConfigNode::RemovePath(const std::vector<std::string>& path)
{
  // A missing name leaves the tree as it is. An empty path names this item, which is removed
  // unless it is the root. No deletion is reported here.
  HConfigNode* node = this;
  for (const std::string& name : path) {
    node = node->FindChild(name);
    if (node == nullptr)
      return;
  }
  if (node->m_parent != nullptr)
    node->m_parent->RemoveChild(node);
}

void HConfigNode::CopyValue(const HConfigNode& source)
{
  // Only the value is copied; the name, the children and the change flags stay.
  m_type = source.m_type;
  m_integer = source.m_integer;
  m_real = source.m_real;
  m_bytes = source.m_bytes;
}

bool HConfigNode::HasChanges() const
{
  // An item counts as changed when written with a new value, when it has not been marked stored
  // since it was made, or when any descendant counts as changed.
  return m_changed || !m_stored
         || std::any_of(m_children.begin(), m_children.end(), [](const auto& child) { return child->HasChanges(); });
}

// Items are matched by name, as lookups match them. An item the other tree lacks was either
// made here, and goes there whole (with its value even when that is a default only read
// here), or deleted there since this tree read it, and stays deleted unless changed here.
void HConfigNode::MergeChangesInto(HConfigNode& other, bool addAll) const
{
  for (const auto& child : m_children) {
    HConfigNode* target = other.FindChild(child->m_name);
    const bool added = target == nullptr;
    // Example: "Graph/DOP" was written here and the other tree has no "Graph". Graph counts as
    // changed through DOP, so it is appended with its value, and DOP follows with addAll set.
    if (added && !addAll && !child->HasChanges())
      continue;
    // A failed append ends the merge of this item's remaining children; the caller goes on with
    // its own siblings.
    if (added && (target = other.AppendChild(child->m_name)) == nullptr)
      return;
    // An item present on both sides takes this side's value only when it was written here.
    if (added || child->m_changed)
      target->CopyValue(*child);
    child->MergeChangesInto(*target, addAll || added);
  }
}

void HConfigNode::ForgetChanges()
{
  // Marks the whole subtree as stored and unwritten, so HasChanges stays false until the next
  // changing write or new item.
  m_changed = false;
  m_stored = true;
  for (const auto& child : m_children)
    child->ForgetChanges();
}

int HConfigNode::Count() const
{
  return static_cast<int>(m_children.size());
}

int HConfigNode::IndexInParent() const
{
  if (m_parent == nullptr)
    return 0;
  const auto& siblings = m_parent->m_children;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& owned) { return owned.get() == this; });
  return static_cast<int>(it - siblings.begin());
}

HConfigItem* HConfigNode::ItemAt(int index)
{
  if (index < 0 || index >= Count())
    return nullptr;
  return m_children[static_cast<std::size_t>(index)].get();
}

HConfigItem* HConfigNode::Parent()
{
  return m_parent;
}

int HConfigNode::ValueType() const
{
  return m_type;
}

const char* HConfigNode::Name() const
{
  return m_name.c_str();
}

// Leaving the data types frees the bytes; between text and data they stay.
void HConfigNode::ChangeType(HValueType type)
{
  // Swapping with an empty string releases the memory, which clear() would keep.
  if (IsDataType(m_type) && !IsDataType(type))
    std::string().swap(m_bytes);
  m_type = type;
}

void HConfigNode::StoreInteger(HValueType type, std::uint32_t value)
{
  ChangeType(type);
  m_integer = WidenInteger(type, value);
}

void HConfigNode::StoreReal(HValueType type, double value)
{
  ChangeType(type);
  // A float is rounded to single precision here, so 0.1 is held as 0.100000001490116..., the value
  // later reads and comparisons see.
  m_real = type == hvFloat ? static_cast<double>(static_cast<float>(value)) : value;
}

// Fails, keeping the earlier bytes, when there is nothing to store or memory runs out.
bool HConfigNode::StoreBytes(const void* bytes, std::size_t length)
{
  // Callers set the type with ChangeType first. A null or empty input fails and leaves the bytes
  // as they were.
  if (!IsDataType(m_type) || bytes == nullptr || length == 0)
    return false;
  try {
    m_bytes.assign(static_cast<const char*>(bytes), length);
  } catch (const std::bad_alloc&) {
    // When assign throws, the string is left as it was; the swap then empties it, so after a
    // memory failure the item holds no bytes.
    std::string().swap(m_bytes);
    return false;
  }
  return true;
}

bool HConfigNode::StoreBlock(HValueType type, const void* bytes, std::size_t length)
{
  ChangeType(type);
  // Unlike SetData, a length of 0 here empties the bytes rather than keeping them.
  if (length == 0) {
    m_bytes.clear();
    return true;
  }
  return StoreBytes(bytes, length);
}

std::uint32_t HConfigNode::IntegerFromOtherClass(const HIntegerRead& read) const
{
  if (IsRealType(m_type))
    return TruncateReal(m_real);
  // Data supplies its first byteWidth bytes, little-endian: bytes 01 02 read as a word give
  // 0x0201. A shorter block gives 0, as does type none.
  if (m_type == hvData)
    return m_bytes.size() >= read.byteWidth
             ? static_cast<std::uint32_t>(LoadLittleEndian(m_bytes.data(), read.byteWidth))
             : 0;
  if (m_type == hvString)
    return ParseNumberLiteral(m_bytes.c_str(), static_cast<int>(read.byteWidth), read.isSigned);
  return 0;
}

std::uint32_t HConfigNode::ReadInteger(std::string_view path, std::uint32_t defaultValue,
                                       const HIntegerRead& read)
{
  // FindNode comes first so an existing item is left untouched. If creation fails, the default
  // comes back, though parents made on the way remain.
  HConfigNode* node = FindNode(path);
  if (node == nullptr) {
    node = OpenNode(path);
    if (node == nullptr)
      return defaultValue;
    // The new item is not noted as written; the result is the widened default, so GetChar(-1)
    // stores and returns 0xFFFFFFFF.
    node->StoreInteger(read.createType, defaultValue);
    return node->m_integer;
  }
  // Any integer width is returned as stored and narrowed by the getter's cast: a word 0x1234 read
  // by GetByte gives 0x34.
  if (IsIntegerType(node->m_type))
    return node->m_integer;
  return node->IntegerFromOtherClass(read);
}

double HConfigNode::RealFromOtherClass(HValueType type) const
{
  // The stored 32 bits convert as unsigned, so an hvInt -1 reads as 4294967295.0.
  if (IsIntegerType(m_type))
    return static_cast<double>(m_integer);
  if (m_type == hvData) {
    // Data is reinterpreted as a little-endian IEEE value of the requested width; too few bytes
    // give 0.
    if (type == hvFloat && m_bytes.size() >= 4)
      return std::bit_cast<float>(static_cast<std::uint32_t>(LoadLittleEndian(m_bytes.data(), 4)));
    if (type == hvDouble && m_bytes.size() >= 8)
      return std::bit_cast<double>(LoadLittleEndian(m_bytes.data(), 8));
    return 0;
  }
  if (m_type == hvString)
    return ParseLeadingReal(m_bytes.c_str());
  return 0;
}

double HConfigNode::ReadReal(std::string_view path, double defaultValue, HValueType type)
{
  HConfigNode* node = FindNode(path);
  if (node == nullptr) {
    node = OpenNode(path);
    if (node == nullptr)
      return defaultValue;
    node->StoreReal(type, defaultValue);
    return node->m_real;
  }
  if (IsRealType(node->m_type))
    return node->m_real;
  return node->RealFromOtherClass(type);
}

std::uint32_t HConfigNode::GetUInt(std::string_view path, std::uint32_t defaultValue)
{
  return ReadInteger(path, defaultValue, kDWordRead);
}

std::uint32_t HConfigNode::GetDWord(std::string_view path, std::uint32_t defaultValue)
{
  return ReadInteger(path, defaultValue, kDWordRead);
}

bool HConfigNode::GetBool(std::string_view path, bool defaultValue)
{
  // Any nonzero integer reads as true; a missing item is created as hvInt 0 or 1.
  return ReadInteger(path, defaultValue ? 1 : 0, kIntRead) != 0;
}

std::uint8_t HConfigNode::GetByte(std::string_view path, std::uint8_t defaultValue)
{
  return static_cast<std::uint8_t>(ReadInteger(path, defaultValue, kByteRead));
}

std::int8_t HConfigNode::GetChar(std::string_view path, std::int8_t defaultValue)
{
  return static_cast<std::int8_t>(
    ReadInteger(path, static_cast<std::uint32_t>(defaultValue), kCharRead));
}

std::uint16_t HConfigNode::GetWord(std::string_view path, std::uint16_t defaultValue)
{
  return static_cast<std::uint16_t>(ReadInteger(path, defaultValue, kWordRead));
}

std::int32_t HConfigNode::GetInt(std::string_view path, std::int32_t defaultValue)
{
  return static_cast<std::int32_t>(
    ReadInteger(path, static_cast<std::uint32_t>(defaultValue), kIntRead));
}

float HConfigNode::GetFloat(std::string_view path, float defaultValue)
{
  return static_cast<float>(ReadReal(path, defaultValue, hvFloat));
}

double HConfigNode::GetDouble(std::string_view path, double defaultValue)
{
  return ReadReal(path, defaultValue, hvDouble);
}

const char* HConfigNode::GetString(std::string_view path, const char* defaultText)
{
  const char* text = defaultText != nullptr ? defaultText : "";
  HConfigNode* node = FindNode(path);
  if (node == nullptr) {
    node = OpenNode(path);
    if (node == nullptr)
      return defaultText;
    node->ChangeType(hvString);
    // The length counts the terminating zero, so storing fails only for lack of memory. Then the
    // new leaf is removed, though parents created for it stay.
    if (!node->StoreBytes(text, strlen(text) + 1)) {
      node->m_parent->RemoveChild(node);
      return defaultText;
    }
  } else if (node->m_type != hvString) {
    // An item of another type loses its value to the default text, and this retype is not noted as
    // a write.
    node->ChangeType(hvString);
    node->StoreBytes(text, strlen(text) + 1);
  }
  return node->m_bytes.c_str();
}

std::int64_t HConfigNode::GetInt64(std::string_view path, std::int64_t defaultValue)
{
  // The default is laid out as 8 little-endian bytes: -2 becomes FE FF FF FF FF FF FF FF.
  unsigned char defaultBytes[8];
  StoreLittleEndian(static_cast<std::uint64_t>(defaultValue), 8, defaultBytes);
  // Zeroed because GetData copies only the stored bytes: a 4-byte item 01 00 00 00 reads as 1.
  unsigned char buffer[8] = {};
  if (GetData(path, buffer, defaultBytes, 8) == nullptr)
    return defaultValue;
  return static_cast<std::int64_t>(LoadLittleEndian(buffer, 8));
}

void* HConfigNode::GetData(std::string_view path, void* buffer, const void* defaultBytes,
                           std::size_t length)
{
  HConfigNode* node = FindNode(path);
  if (node == nullptr) {
    // Without default bytes, a missing item is not created.
    if (defaultBytes == nullptr)
      return nullptr;
    node = OpenNode(path);
    if (node == nullptr)
      return nullptr;
    node->ChangeType(hvData);
    // A zero length fails here as well, so the new leaf is removed.
    if (!node->StoreBytes(defaultBytes, length)) {
      node->m_parent->RemoveChild(node);
      return nullptr;
    }
  } else if (node->m_type != hvData) {
    // Former text keeps its bytes, terminating zero included, when no default bytes or no length
    // are given.
    node->ChangeType(hvData);
    node->StoreBytes(defaultBytes, length);
  }
  // At most length bytes are copied. The result is the buffer pointer, none when the caller passed
  // none.
  const std::size_t count = std::min(node->m_bytes.size(), length);
  if (buffer != nullptr && count > 0)
    memcpy(buffer, node->m_bytes.data(), count);
  return buffer;
}

const void* HConfigNode::SetData(std::string_view path, const void* bytes, std::size_t length)
{
  HConfigNode* node = OpenNode(path);
  if (node == nullptr)
    return bytes;
  // No bytes keep the earlier ones.
  const bool keepsBytes = bytes == nullptr || length == 0;
  // Only a data item given no bytes, or identical bytes, counts as unchanged. This must be decided
  // before ChangeType and StoreBytes alter the value.
  node->NoteWrite(node->m_type == hvData
                  && (keepsBytes || node->m_bytes == std::string_view(static_cast<const char*>(bytes), length)));
  node->ChangeType(hvData);
  node->StoreBytes(bytes, length);
  return node->m_bytes.empty() ? nullptr : node->m_bytes.data();
}

std::int64_t HConfigNode::SetInt64(std::string_view path, std::int64_t value)
{
  unsigned char bytes[8];
  StoreLittleEndian(static_cast<std::uint64_t>(value), 8, bytes);
  SetData(path, bytes, 8);
  return value;
}

const char* HConfigNode::SetString(std::string_view path, const char* text)
{
  if (text == nullptr)
    text = "";
  HConfigNode* node = OpenNode(path);
  if (node == nullptr)
    return text;
  const std::string_view bytes(text, strlen(text) + 1);
  // The comparison includes the terminating zero and requires the item already to be text.
  node->NoteWrite(node->m_type == hvString && node->m_bytes == bytes);
  node->ChangeType(hvString);
  node->StoreBytes(bytes.data(), bytes.size());
  return node->m_bytes.c_str();
}

void HConfigNode::StoreIntegerAt(std::string_view path, HValueType type, std::uint32_t value)
{
  HConfigNode* node = OpenNode(path);
  if (node == nullptr)
    return;
  // The type must match too, and the value is compared after widening: a DWord 5 rewritten by
  // SetInt(5) counts as a change, while SetChar(-1) over a stored hvChar -1 does not.
  node->NoteWrite(node->m_type == type && node->m_integer == WidenInteger(type, value));
  node->StoreInteger(type, value);
}

void HConfigNode::StoreRealAt(std::string_view path, HValueType type, double value)
{
  HConfigNode* node = OpenNode(path);
  if (node == nullptr)
    return;
  // Compared after rounding, as StoreReal stores. NaN never equals itself, so writing NaN always
  // counts as a change.
  const double stored = type == hvFloat ? static_cast<double>(static_cast<float>(value)) : value;
  node->NoteWrite(node->m_type == type && node->m_real == stored);
  node->StoreReal(type, value);
}

std::uint32_t HConfigNode::SetUInt(std::string_view path, std::uint32_t value)
{
  StoreIntegerAt(path, hvDWord, value);
  return value;
}

std::uint32_t HConfigNode::SetDWord(std::string_view path, std::uint32_t value)
{
  StoreIntegerAt(path, hvDWord, value);
  return value;
}

bool HConfigNode::SetBool(std::string_view path, bool value)
{
  StoreIntegerAt(path, hvInt, value ? 1 : 0);
  return value;
}

std::uint8_t HConfigNode::SetByte(std::string_view path, std::uint8_t value)
{
  StoreIntegerAt(path, hvByte, value);
  return value;
}

std::int8_t HConfigNode::SetChar(std::string_view path, std::int8_t value)
{
  StoreIntegerAt(path, hvChar, static_cast<std::uint32_t>(value));
  return value;
}

std::uint16_t HConfigNode::SetWord(std::string_view path, std::uint16_t value)
{
  StoreIntegerAt(path, hvWord, value);
  return value;
}

std::int32_t HConfigNode::SetInt(std::string_view path, std::int32_t value)
{
  StoreIntegerAt(path, hvInt, static_cast<std::uint32_t>(value));
  return value;
}

float HConfigNode::SetFloat(std::string_view path, float value)
{
  StoreRealAt(path, hvFloat, value);
  return value;
}

double HConfigNode::SetDouble(std::string_view path, double value)
{
  StoreRealAt(path, hvDouble, value);
  return value;
}
