/*
 * Keeps the recent-files list as numbered key pairs under a settings item. ReadRecentFiles turns
 * the places into a vector, and AddRecentFile and MergeRecentFiles reorder it in memory.
 * WriteRecentFiles writes every place back, clearing the places a shorter list no longer uses.
 */
#include "recent_files.h"

#include "config_item.h"

#include <algorithm>

namespace {

std::string PlaceKey(const char* name, int place)
{
  // Places count from 0 here and from 1 in the keys: place 0 of "File" is "RecentFiles/File1".
  return "RecentFiles/" + std::string(name) + std::to_string(place + 1);
}

} // namespace

std::vector<RecentFile> ReadRecentFiles(HConfigItem& settings, int count)
{
  std::vector<RecentFile> files;
  for (int place = 0; place < count; ++place) {
    std::string path = settings.GetString(PlaceKey("File", place), "");
    // Empty places are skipped, so a gap closes up: File1 empty and File2 set read as one entry,
    // which a later write puts at File1.
    if (!path.empty())
      files.push_back({std::move(path), settings.GetInt64(PlaceKey("Time", place), 0)});
  }
  return files;
}

void WriteRecentFiles(HConfigItem& settings, const std::vector<RecentFile>& files, int count)
{
  for (int place = 0; place < count; ++place) {
    const bool used = place < static_cast<int>(files.size());
    settings.SetString(PlaceKey("File", place), used ? files[place].path.c_str() : "");
    settings.SetInt64(PlaceKey("Time", place), used ? files[place].openedAt : 0);
  }
}

void AddRecentFile(std::vector<RecentFile>& files, const std::string& path, std::int64_t openedAt, int count)
{
  // The earlier entry is removed first so the path appears once; the resize drops the oldest
  // entries when the list runs over count.
  std::erase_if(files, [&path](const RecentFile& file) { return file.path == path; });
  files.insert(files.begin(), {path, openedAt});
  files.resize(std::min<std::size_t>(files.size(), static_cast<std::size_t>(count)));
}

std::vector<RecentFile> MergeRecentFiles(const std::vector<RecentFile>& ours, const std::vector<RecentFile>& theirs,
                                         int count)
{
  std::vector<RecentFile> all = ours;
  all.insert(all.end(), theirs.begin(), theirs.end());
  // stable_sort keeps ours before theirs at equal times. So the first copy of each path met below
  // is its newest, and ours wins a tie.
  std::stable_sort(all.begin(), all.end(),
                   [](const RecentFile& a, const RecentFile& b) { return a.openedAt > b.openedAt; });
  std::vector<RecentFile> merged;
  for (RecentFile& file : all) {
    if (static_cast<int>(merged.size()) == count)
      break;
    const auto samePath = [&file](const RecentFile& kept) { return kept.path == file.path; };
    if (std::none_of(merged.begin(), merged.end(), samePath))
      merged.push_back(std::move(file));
  }
  return merged;
}

void MergeRecentFilesInto(HConfigItem& ours, HConfigItem& theirs, int count)
{
  const std::vector<RecentFile> merged =
      MergeRecentFiles(ReadRecentFiles(ours, count), ReadRecentFiles(theirs, count), count);
  WriteRecentFiles(ours, merged, count);
  WriteRecentFiles(theirs, merged, count);
}
