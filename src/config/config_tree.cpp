#include "config_node.h"
#include "file_bytes.h"
#include "settings_file.h"

#include <new>

HConfigTree::HConfigTree() : m_root(this, nullptr, "") {}

bool HConfigTree::Load(const char* path)
{
  std::vector<std::uint8_t> bytes;
  return ReadFileBytes(path, bytes, kMaxSettingsFileBytes) && LoadBytes(bytes);
}

bool HConfigTree::LoadBytes(std::span<const std::uint8_t> bytes)
{
  return ReadSettings(m_root, bytes);
}

bool HConfigTree::SaveBytes(std::string& bytes)
{
  return WriteSettings(m_root, bytes);
}

bool HConfigTree::Save(const char* path)
{
  std::string bytes;
  return SaveBytes(bytes) && ReplaceFileContents(path, bytes);
}

HConfigItem* HConfigTree::Root()
{
  return &m_root;
}

HTreeConfig* CreateTreeConfig()
{
  return new (std::nothrow) HConfigTree;
}

void DestroyTreeConfig(HTreeConfig* tree)
{
  delete static_cast<HConfigTree*>(tree);
}
