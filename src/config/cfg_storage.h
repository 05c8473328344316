#pragma once
// The settings storage: owns the settings tree and reads and writes the settings file. Links
// registered with it hear about every load (after it) and every save (before it, so they can
// write their values into the tree). Several programs may share one file: a save writes only
// what this program changed since it read the file, onto the file as it is then.

#include "config_item.h"

#include <functional>
#include <string>
#include <vector>

class HStorageLink;

class HCfgStorage {
public:
  using Event = std::function<void(HCfgStorage& sender)>;

  HCfgStorage();
  // Unbinds every link that is still registered, then destroys the tree.
  ~HCfgStorage();
  HCfgStorage(const HCfgStorage&) = delete;
  HCfgStorage& operator=(const HCfgStorage&) = delete;

  // Replaces the tree with the file's content; false with the reason in the last error.
  bool LoadSettings();
  // Lets the events write into the tree, then, holding the file's lock, reads the file as it
  // is now, lets the links merge into it, puts this program's changes onto it and replaces
  // it; the previous file survives a failure. A damaged file is kept aside first, also one
  // found so only now; a folder, pipe or device is never replaced.
  bool SaveSettings();

  // True after a load found a file it could not read (damaged, cut short, too large, not
  // readable) until that file is kept aside: it is never written over.
  bool Damaged() const { return m_damaged; }
  // Why the last read of the file failed; empty after a successful load.
  const std::string& LoadError() const { return m_loadError; }
  // True when the last load found no file there: a first start, not a failure to report.
  bool FileMissing() const { return m_fileMissing; }
  // Moves a damaged file to FullPath() + ".damaged" (a number added when that is taken), so
  // the next save starts a fresh file. False, with the reason in the last error, when it
  // cannot be moved.
  bool KeepDamagedFile();
  // Where KeepDamagedFile put the damaged file; empty until it did.
  const std::string& DamagedCopy() const { return m_damagedCopy; }

  const std::string& FileName() const { return m_fileName; }
  // A relative name is taken from the program's folder; with AutoLoad a non-empty name loads at once.
  void SetFileName(const std::string& fileName);
  const std::string& FullPath() const { return m_fullPath; }
  bool AutoLoad() const { return m_autoLoad; }
  void SetAutoLoad(bool autoLoad) { m_autoLoad = autoLoad; }
  // Kept for the program to consult; the storage itself takes no action on it.
  bool AutoSave() const { return m_autoSave; }
  void SetAutoSave(bool autoSave) { m_autoSave = autoSave; }
  void SetOnLoad(Event handler) { m_onLoad = std::move(handler); }
  void SetOnSave(Event handler) { m_onSave = std::move(handler); }

  HTreeConfig* Tree() const { return m_tree; }
  HConfigItem* Root() const;

private:
  friend class HStorageLink;
  void AddLink(HStorageLink* link);
  void RemoveLink(HStorageLink* link);
  bool CanUseFile() const;
  void NoteLoadFailure();
  bool ReadFileAsItIsNow(HTreeConfig& current, bool& found);
  bool MergeAndWrite();

  HTreeConfig* m_tree;
  std::string m_fileName;
  std::string m_fullPath;
  bool m_autoLoad = true;
  bool m_autoSave = true;
  bool m_damaged = false;
  bool m_fileMissing = false;
  std::string m_loadError;
  std::string m_damagedCopy;
  Event m_onLoad;
  Event m_onSave;
  std::vector<HStorageLink*> m_links; // in registration order
};
