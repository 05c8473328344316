#pragma once
// The node behind HConfigItem. Only the config module itself (the tree and the settings file
// reader and writer) sees this class; everyone else goes through HConfigItem.

#include "config_item.h"

#include <memory>
#include <string>
#include <vector>

class HConfigTree;
struct HIntegerRead; // how one integer operation reads and creates its value

class HConfigNode final : public HConfigItem {
public:
  HConfigNode(HConfigTree* tree, HConfigNode* parent, std::string name);
  ~HConfigNode();

  HConfigItem* OpenItem(std::string_view path) override;
  HConfigItem* FindItem(std::string_view path) override;
  void DeleteItem(HConfigItem* item) override;
  void ClearItems() override;
  int Count() const override;
  int IndexInParent() const override;
  HConfigItem* ItemAt(int index) override;
  HConfigItem* Parent() override;
  int ValueType() const override;
  const char* Name() const override;

  std::uint32_t GetUInt(std::string_view path, std::uint32_t defaultValue) override;
  bool GetBool(std::string_view path, bool defaultValue) override;
  std::int64_t GetInt64(std::string_view path, std::int64_t defaultValue) override;
  std::uint8_t GetByte(std::string_view path, std::uint8_t defaultValue) override;
  std::int8_t GetChar(std::string_view path, std::int8_t defaultValue) override;
  std::uint16_t GetWord(std::string_view path, std::uint16_t defaultValue) override;
  std::int32_t GetInt(std::string_view path, std::int32_t defaultValue) override;
  float GetFloat(std::string_view path, float defaultValue) override;
  double GetDouble(std::string_view path, double defaultValue) override;
  std::uint32_t GetDWord(std::string_view path, std::uint32_t defaultValue) override;
  const char* GetString(std::string_view path, const char* defaultText) override;

  std::uint32_t SetUInt(std::string_view path, std::uint32_t value) override;
  bool SetBool(std::string_view path, bool value) override;
  std::int64_t SetInt64(std::string_view path, std::int64_t value) override;
  std::uint8_t SetByte(std::string_view path, std::uint8_t value) override;
  std::int8_t SetChar(std::string_view path, std::int8_t value) override;
  std::uint16_t SetWord(std::string_view path, std::uint16_t value) override;
  std::int32_t SetInt(std::string_view path, std::int32_t value) override;
  float SetFloat(std::string_view path, float value) override;
  double SetDouble(std::string_view path, double value) override;
  std::uint32_t SetDWord(std::string_view path, std::uint32_t value) override;
  const char* SetString(std::string_view path, const char* text) override;

  void* GetData(std::string_view path, void* buffer, const void* defaultBytes,
                std::size_t length) override;
  const void* SetData(std::string_view path, const void* bytes, std::size_t length) override;
  HConfigItem* Item(std::string_view path) override;

  // For the settings file: children, raw values as the file holds them.
  const std::vector<std::unique_ptr<HConfigNode>>& Children() const { return m_children; }
  const std::string& NameText() const { return m_name; }
  std::uint8_t Type() const { return m_type; }
  std::uint32_t IntegerBits() const { return m_integer; }
  double Real() const { return m_real; }
  const std::string& Bytes() const { return m_bytes; }
  // Appends a child without looking for an existing one; none when memory runs out.
  HConfigNode* AppendChild(std::string name);
  // Removes the children as a load does: not a deletion to be saved.
  void ClearForLoad();
  // The names from the root down to this item.
  std::vector<std::string> PathFromRoot() const;
  // Removes the item at the names given below this one, when there is one.
  void RemovePath(const std::vector<std::string>& path);
  // With addAll, every item the other tree lacks goes there, with all below it.
  void MergeChangesInto(HConfigNode& other, bool addAll) const;
  void ForgetChanges();
  // Integer types are widened to 32 bits as their type says.
  void StoreInteger(HValueType type, std::uint32_t value);
  void StoreReal(HValueType type, double value);
  bool StoreBlock(HValueType type, const void* bytes, std::size_t length);

private:
  HConfigNode* FindNode(std::string_view path);
  HConfigNode* OpenNode(std::string_view path);
  HConfigNode* FindChild(const std::string& name);
  void RemoveChild(const HConfigNode* child);
  void ChangeType(HValueType type);
  bool StoreBytes(const void* bytes, std::size_t length);
  std::uint32_t ReadInteger(std::string_view path, std::uint32_t defaultValue,
                            const HIntegerRead& read);
  std::uint32_t IntegerFromOtherClass(const HIntegerRead& read) const;
  double ReadReal(std::string_view path, double defaultValue, HValueType type);
  double RealFromOtherClass(HValueType type) const;
  void CopyValue(const HConfigNode& source);
  void NoteWrite(bool sameValue) { m_changed = m_changed || !sameValue; }
  // Written, or made, here since the last load or save, or something below it was.
  bool HasChanges() const;
  void StoreIntegerAt(std::string_view path, HValueType type, std::uint32_t value);
  void StoreRealAt(std::string_view path, HValueType type, double value);

  HConfigTree* m_tree;
  HConfigNode* m_parent;
  std::string m_name;
  std::vector<std::unique_ptr<HConfigNode>> m_children;
  std::uint8_t m_type = hvNone;
  std::uint32_t m_integer = 0; // types 1 to 6, widened to 32 bits
  double m_real = 0;           // types 7 and 8
  std::string m_bytes;         // types 9 and 10; a text's bytes include its zero
  bool m_changed = false; // written with another type or value since the last load or save
  bool m_stored = false;  // in the file at the last load or save
};

class HConfigTree final : public HTreeConfig {
public:
  HConfigTree();

  bool Load(const char* path) override;
  bool Save(const char* path) override;
  HConfigItem* Root() override;
  bool LoadBytes(std::span<const std::uint8_t> bytes) override;
  bool SaveBytes(std::string& bytes) override;
  void MergeChangesInto(HTreeConfig& other) const override;
  void ForgetChanges() override;
  // Keeps the item's path, so a save deletes it from the file too.
  void NoteDeleted(const HConfigNode& node);

private:
  HConfigNode m_root;
  std::vector<std::vector<std::string>> m_deleted; // since the last load or save
};
