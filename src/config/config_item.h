#pragma once
// The settings tree: named items, each with an optional typed value and ordered children,
// addressed by paths such as "Graph/DOP" ("/" and "\" both separate). Typed reads take a
// default and create a missing item holding it, so the tree ends up with every setting the
// program asked for.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Type codes of a value; the numbers are part of the settings file format.
enum HValueType : std::uint8_t {
  hvNone = 0,
  hvByte = 1,   // unsigned 8-bit
  hvChar = 2,   // signed 8-bit
  hvWord = 3,   // unsigned 16-bit
  hvShort = 4,  // signed 16-bit (only read from files)
  hvDWord = 5,  // unsigned 32-bit
  hvInt = 6,    // signed 32-bit; booleans as 0 or 1
  hvFloat = 7,  // IEEE single
  hvDouble = 8, // IEEE double
  hvData = 9,   // a block of bytes
  hvString = 10 // a text with its terminating zero
};

// One item of the tree. Item results point into the tree and stay valid until the item is
// deleted; text and data results stay valid until that item's value is next written.
class HConfigItem {
public:
  HConfigItem(const HConfigItem&) = delete;
  HConfigItem& operator=(const HConfigItem&) = delete;

  // The item at the path, created with all missing parents; none only when creation fails.
  virtual HConfigItem* OpenItem(std::string_view path) = 0;
  // The item at the path, or none; creates nothing.
  virtual HConfigItem* FindItem(std::string_view path) = 0;
  // Destroys the item (none: this one) with its subtree; nothing for the root or another tree's item.
  virtual void DeleteItem(HConfigItem* item) = 0;
  virtual void ClearItems() = 0;
  virtual int Count() const = 0;
  virtual int IndexInParent() const = 0;
  virtual HConfigItem* ItemAt(int index) = 0;
  virtual HConfigItem* Parent() = 0;
  virtual int ValueType() const = 0;
  virtual const char* Name() const = 0;

  virtual std::uint32_t GetUInt(std::string_view path, std::uint32_t defaultValue) = 0;
  virtual bool GetBool(std::string_view path, bool defaultValue) = 0;
  virtual std::int64_t GetInt64(std::string_view path, std::int64_t defaultValue) = 0;
  virtual std::uint8_t GetByte(std::string_view path, std::uint8_t defaultValue) = 0;
  virtual std::int8_t GetChar(std::string_view path, std::int8_t defaultValue) = 0;
  virtual std::uint16_t GetWord(std::string_view path, std::uint16_t defaultValue) = 0;
  virtual std::int32_t GetInt(std::string_view path, std::int32_t defaultValue) = 0;
  virtual float GetFloat(std::string_view path, float defaultValue) = 0;
  virtual double GetDouble(std::string_view path, double defaultValue) = 0;
  virtual std::uint32_t GetDWord(std::string_view path, std::uint32_t defaultValue) = 0;
  // The stored text; a missing or non-text item becomes a text holding the default (none is "").
  virtual const char* GetString(std::string_view path, const char* defaultText) = 0;

  virtual std::uint32_t SetUInt(std::string_view path, std::uint32_t value) = 0;
  virtual bool SetBool(std::string_view path, bool value) = 0;
  virtual std::int64_t SetInt64(std::string_view path, std::int64_t value) = 0;
  virtual std::uint8_t SetByte(std::string_view path, std::uint8_t value) = 0;
  virtual std::int8_t SetChar(std::string_view path, std::int8_t value) = 0;
  virtual std::uint16_t SetWord(std::string_view path, std::uint16_t value) = 0;
  virtual std::int32_t SetInt(std::string_view path, std::int32_t value) = 0;
  virtual float SetFloat(std::string_view path, float value) = 0;
  virtual double SetDouble(std::string_view path, double value) = 0;
  virtual std::uint32_t SetDWord(std::string_view path, std::uint32_t value) = 0;
  virtual const char* SetString(std::string_view path, const char* text) = 0;

  // Copies up to length bytes of a data value into buffer and returns buffer; a missing or
  // non-data item first takes the default's length bytes. None when missing without a default.
  virtual void* GetData(std::string_view path, void* buffer, const void* defaultBytes,
                        std::size_t length) = 0;
  // Stores the bytes as a data value (a length of 0 keeps the earlier bytes); returns the stored bytes.
  virtual const void* SetData(std::string_view path, const void* bytes, std::size_t length) = 0;
  // As OpenItem.
  virtual HConfigItem* Item(std::string_view path) = 0;

protected:
  HConfigItem() = default;
  ~HConfigItem() = default;
};

// A settings tree with its file operations.
class HTreeConfig {
public:
  HTreeConfig(const HTreeConfig&) = delete;
  HTreeConfig& operator=(const HTreeConfig&) = delete;

  // Replaces the tree's content with the settings file's; false (reason in the last error)
  // when the file is missing or not a settings file (tree untouched) or damaged (tree emptied).
  virtual bool Load(const char* path) = 0;
  // Writes the whole tree; on failure the previous file stays as it was.
  virtual bool Save(const char* path) = 0;
  virtual HConfigItem* Root() = 0;
  // Load and Save on the bytes of a settings file instead of the file.
  virtual bool LoadBytes(std::span<const std::uint8_t> bytes) = 0;
  virtual bool SaveBytes(std::string& bytes) = 0;
  // Puts what the program changed since the last load or ForgetChanges onto another tree (the
  // file's as it is now): items deleted here go there too, values written here with another
  // type or value replace its values, items made here that it lacks are added, items it no
  // longer has stay deleted unless changed here; everything else stays as it has it. An item
  // a read made with its default counts as unchanged, but is added where missing.
  virtual void MergeChangesInto(HTreeConfig& other) const = 0;
  // From now on the tree as it is counts as unchanged, as after a load.
  virtual void ForgetChanges() = 0;

protected:
  HTreeConfig() = default;
  ~HTreeConfig() = default;
};

HTreeConfig* CreateTreeConfig();
void DestroyTreeConfig(HTreeConfig* tree);
