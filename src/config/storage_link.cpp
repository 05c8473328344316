/*
 * Gives a window reads and writes below one key path of an HCfgStorage. SetStorage keeps the
 * storage's link list in step with m_storage. Each read or write looks up the branch again through
 * KeyItem. The Notify methods, which HCfgStorage calls as a friend, run a handler only when that
 * branch can be had. Without a branch, reads return their defaults and writes return the value
 * given.
 */
#include "storage_link.h"

HStorageLink::~HStorageLink()
{
  SetStorage(nullptr);
}

void HStorageLink::SetStorage(HCfgStorage* storage)
{
  // Setting the same storage again returns here, so the link keeps its place in the list.
  if (storage == m_storage)
    return;
  if (m_storage != nullptr)
    m_storage->RemoveLink(this);
  m_storage = storage;
  if (m_storage != nullptr)
    m_storage->AddLink(this);
}

void HStorageLink::Assign(const HStorageLink& source)
{
  SetKeyPath(source.m_keyPath);
  SetStorage(source.m_storage);
}

HConfigItem* HStorageLink::KeyItem() const
{
  HConfigItem* root = m_storage != nullptr ? m_storage->Root() : nullptr;
  return root != nullptr ? root->Item(m_keyPath) : nullptr;
}

HConfigItem* HStorageLink::SubItem(std::string_view path) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->Item(path) : nullptr;
}

int HStorageLink::ReadInt(std::string_view path, int defaultValue) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->GetInt(path, defaultValue) : defaultValue;
}

bool HStorageLink::ReadBool(std::string_view path, bool defaultValue) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->GetBool(path, defaultValue) : defaultValue;
}

double HStorageLink::ReadFloat(std::string_view path, double defaultValue) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->GetDouble(path, defaultValue) : defaultValue;
}

std::string HStorageLink::ReadString(std::string_view path, const char* defaultText) const
{
  HConfigItem* key = KeyItem();
  const char* text = key != nullptr ? key->GetString(path, defaultText) : defaultText;
  // A null text, from the item or the default, becomes an empty string.
  return text != nullptr ? text : "";
}

int HStorageLink::WriteInt(std::string_view path, int value) const
{
  HConfigItem* key = KeyItem();
  // Each write returns what the item gives back, or the value given when there is no branch.
  return key != nullptr ? key->SetInt(path, value) : value;
}

bool HStorageLink::WriteBool(std::string_view path, bool value) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->SetBool(path, value) : value;
}

double HStorageLink::WriteFloat(std::string_view path, double value) const
{
  HConfigItem* key = KeyItem();
  return key != nullptr ? key->SetDouble(path, value) : value;
}

std::string HStorageLink::WriteString(std::string_view path, const char* text) const
{
  HConfigItem* key = KeyItem();
  const char* stored = key != nullptr ? key->SetString(path, text) : text;
  return stored != nullptr ? stored : "";
}

void HStorageLink::NotifyLoad(HCfgStorage& storage) const
{
  // The handler runs only when the storage yields a root, so that KeyItem is not null.
  if (m_onLoad && KeyItem() != nullptr)
    m_onLoad(storage);
}

void HStorageLink::NotifySave(HCfgStorage& storage) const
{
  if (m_onSave && KeyItem() != nullptr)
    m_onSave(storage);
}

void HStorageLink::NotifyMerge(HConfigItem& fileRoot) const
{
  if (!m_onMerge || KeyItem() == nullptr)
    return;
  // The file's branch is found by the same key path as the link's branch in this program's tree.
  if (HConfigItem* branch = fileRoot.Item(m_keyPath))
    m_onMerge(*branch);
}
