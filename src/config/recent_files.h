#pragma once
// The recent logs of the File menu, newest first, under the settings item "RecentFiles":
// "File1", "File2"... hold the paths ("" at an unused place), "Time1", "Time2"... when each
// was opened (milliseconds since 1970; files of earlier versions have none, read as 0). The
// times let the lists of two programs sharing a settings file merge in the order of opening.

#include <cstdint>
#include <string>
#include <vector>

class HConfigItem;

struct RecentFile {
  std::string path;
  std::int64_t openedAt = 0;
  bool operator==(const RecentFile&) const = default;
};

// The first count places of the list under settings; unused places are left out.
std::vector<RecentFile> ReadRecentFiles(HConfigItem& settings, int count);
// Writes count places: the files, then unused places.
void WriteRecentFiles(HConfigItem& settings, const std::vector<RecentFile>& files, int count);
// Puts the path first, opened at the time given, without its earlier place; at most count.
void AddRecentFile(std::vector<RecentFile>& files, const std::string& path, std::int64_t openedAt, int count);
// Both lists as one, newest first (ours first at equal times), each path once, at its
// newest; at most count.
std::vector<RecentFile> MergeRecentFiles(const std::vector<RecentFile>& ours, const std::vector<RecentFile>& theirs,
                                         int count);
// Writes the merge of both lists into both items, so that a key-by-key merge of the items
// cannot interleave them.
void MergeRecentFilesInto(HConfigItem& ours, HConfigItem& theirs, int count);
