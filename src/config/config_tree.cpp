/*
 * Loads, saves and merges one settings tree, whose root node belongs to the tree and lives as long
 * as it. A load reads the bytes into the root through the settings reader and then clears the
 * change marks. Deleted items are kept as paths until ForgetChanges, so a merge can delete them in
 * another tree before copying the changed items.
 */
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
  if (!ReadSettings(m_root, bytes))
    return false;
  ForgetChanges(); // the tree is the file
  return true;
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

void HConfigTree::MergeChangesInto(HTreeConfig& other) const
{
  // The other tree must be an HConfigTree, because this cast is not checked.
  HConfigNode& otherRoot = static_cast<HConfigTree&>(other).m_root;
  // Deleted first: an item deleted and then written again goes back in.
  for (const auto& path : m_deleted)
    otherRoot.RemovePath(path);
  // With addAll false, only changed items go over, not every item the other tree lacks.
  m_root.MergeChangesInto(otherRoot, false);
}

void HConfigTree::ForgetChanges()
{
  m_deleted.clear();
  m_root.ForgetChanges();
}

void HConfigTree::NoteDeleted(const HConfigNode& node)
{
  m_deleted.push_back(node.PathFromRoot());
}

HConfigItem* HConfigTree::Root()
{
  return &m_root;
}

HTreeConfig* CreateTreeConfig()
{
  // Returns null when memory runs out instead of throwing.
  return new (std::nothrow) HConfigTree;
}

void DestroyTreeConfig(HTreeConfig* tree)
{
  delete static_cast<HConfigTree*>(tree);
}
