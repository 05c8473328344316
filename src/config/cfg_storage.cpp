#include "cfg_storage.h"

#include "file_bytes.h"
#include "file_lock.h"
#include "option_path.h"
#include "storage_link.h"
#include "support/error.h"
#include "support/log.h"
#include "support/program_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

HCfgStorage::HCfgStorage() : m_tree(CreateTreeConfig()) {}

HCfgStorage::~HCfgStorage()
{
  while (!m_links.empty())
    m_links.front()->SetStorage(nullptr);
  DestroyTreeConfig(m_tree);
}

HConfigItem* HCfgStorage::Root() const
{
  return m_tree != nullptr ? m_tree->Root() : nullptr;
}

void HCfgStorage::SetFileName(const std::string& fileName)
{
  if (fileName == m_fileName)
    return;
  m_fileName = fileName;
  m_fullPath = PathInFolder(ProgramFolder(), fileName);
  m_damaged = false; // it spoke of the file before
  if (!fileName.empty() && m_autoLoad)
    LoadSettings();
}

bool HCfgStorage::CanUseFile() const
{
  if (m_tree == nullptr || m_fileName.empty()) {
    SetErrorText("No settings file name given");
    return false;
  }
  return true;
}

// A link's handler may leave the list while it runs, so the list is walked by position.
bool HCfgStorage::LoadSettings()
{
  m_damaged = false;
  m_fileMissing = false;
  m_loadError.clear();
  if (!CanUseFile())
    return false;
  if (!m_tree->Load(m_fullPath.c_str())) {
    NoteLoadFailure();
    return false;
  }
  if (m_onLoad)
    m_onLoad(*this);
  for (std::size_t i = 0; i < m_links.size(); ++i)
    m_links[i]->NotifyLoad(*this);
  return true;
}

// A missing file is a first start; a folder, pipe or device is refused when saving; any other
// file that could not be read holds the user's settings in a form this program does not take.
void HCfgStorage::NoteLoadFailure()
{
  HSaveError keep;
  m_loadError = ErrorText(kErrCurrent);
  m_fileMissing = LastErrorCode() == ENOENT;
  struct stat status;
  const bool found = stat(m_fullPath.c_str(), &status) == 0;
  m_damaged = found && S_ISREG(status.st_mode);
  if (found && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    m_loadError = "Not a regular file"; // a pipe or a device, named as the save names it
}

bool HCfgStorage::KeepDamagedFile()
{
  if (!m_damaged)
    return true;
  if (!MoveToFreeName(m_fullPath.c_str(), m_fullPath + ".damaged", m_damagedCopy))
    return false;
  m_damaged = false;
  return true;
}

bool HCfgStorage::SaveSettings()
{
  if (!CanUseFile() || !KeepDamagedFile())
    return false;
  if (m_onSave)
    m_onSave(*this);
  for (std::size_t i = 0; i < m_links.size(); ++i)
    m_links[i]->NotifySave(*this);
  const FileLock lock(m_fullPath);
  return lock.Held() && MergeAndWrite();
}

// Another program may have saved since this one read the file: its changes stay, and this
// program's own go on top of them.
bool HCfgStorage::MergeAndWrite()
{
  const std::unique_ptr<HTreeConfig, void (*)(HTreeConfig*)> current(CreateTreeConfig(), DestroyTreeConfig);
  if (current == nullptr) {
    SetErrorText("Out of memory");
    return false;
  }
  bool found = false;
  if (!ReadFileAsItIsNow(*current, found))
    return false;
  HTreeConfig* written = m_tree;
  if (found) {
    for (std::size_t i = 0; i < m_links.size(); ++i)
      m_links[i]->NotifyMerge(*current->Root());
    m_tree->MergeChangesInto(*current);
    written = current.get();
  }
  if (!written->Save(m_fullPath.c_str()))
    return false;
  m_tree->ForgetChanges();
  return true;
}

// Without a file to merge with (none, or a folder, pipe or device, which the write then
// refuses) the whole tree is written. A file that cannot be read now is kept aside as at a
// load.
bool HCfgStorage::ReadFileAsItIsNow(HTreeConfig& current, bool& found)
{
  found = current.Load(m_fullPath.c_str());
  if (found)
    return true;
  NoteLoadFailure();
  if (!m_damaged)
    return true;
  const std::string reason = m_loadError;
  if (!KeepDamagedFile())
    return false;
  LogMessage("Settings file %s cannot be read (%s): it is kept as %s", m_fullPath.c_str(), reason.c_str(),
             m_damagedCopy.c_str());
  return true;
}

void HCfgStorage::AddLink(HStorageLink* link)
{
  m_links.push_back(link);
}

void HCfgStorage::RemoveLink(HStorageLink* link)
{
  m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}
