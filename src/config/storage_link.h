#pragma once
// A window's way into the settings: every read and write goes below the link's key path
// (the program uses "IDE"). Without a storage every read gives its default.

#include "cfg_storage.h"

#include <string>
#include <string_view>

class HStorageLink {
public:
  using Event = HCfgStorage::Event;
  // Gets the link's branch of the settings file as another program may have left it.
  using MergeEvent = std::function<void(HConfigItem& fileBranch)>;

  HStorageLink() = default;
  ~HStorageLink();
  HStorageLink(const HStorageLink&) = delete;
  HStorageLink& operator=(const HStorageLink&) = delete;

  HCfgStorage* Storage() const { return m_storage; }
  // Leaves the old storage's list and joins the new one's at its end.
  void SetStorage(HCfgStorage* storage);
  const std::string& KeyPath() const { return m_keyPath; }
  void SetKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
  // Called with the storage after each successful load and before each save.
  void SetOnLoad(Event handler) { m_onLoad = std::move(handler); }
  void SetOnSave(Event handler) { m_onSave = std::move(handler); }
  // Called during a save, after OnSave, with the file's branch before this program's changes
  // go onto it. Values are merged key by key; a list whose keys are positions would
  // interleave, so the handler writes its merged list into both branches instead.
  void SetOnMerge(MergeEvent handler) { m_onMerge = std::move(handler); }
  // Takes the other link's key path and storage.
  void Assign(const HStorageLink& source);

  // The link's branch, created when missing; none without a storage.
  HConfigItem* KeyItem() const;
  // A branch below the link's, created when missing.
  HConfigItem* SubItem(std::string_view path) const;

  int ReadInt(std::string_view path, int defaultValue) const;
  bool ReadBool(std::string_view path, bool defaultValue) const;
  double ReadFloat(std::string_view path, double defaultValue) const;
  std::string ReadString(std::string_view path, const char* defaultText) const;
  int WriteInt(std::string_view path, int value) const;
  bool WriteBool(std::string_view path, bool value) const;
  double WriteFloat(std::string_view path, double value) const;
  std::string WriteString(std::string_view path, const char* text) const;

private:
  friend class HCfgStorage;
  void NotifyLoad(HCfgStorage& storage) const;
  void NotifySave(HCfgStorage& storage) const;
  void NotifyMerge(HConfigItem& fileRoot) const;

  HCfgStorage* m_storage = nullptr;
  std::string m_keyPath;
  Event m_onLoad;
  Event m_onSave;
  MergeEvent m_onMerge;
};
