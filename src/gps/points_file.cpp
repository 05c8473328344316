#include "points_file.h"

#include "config/file_bytes.h"
#include "gps_data_array.h"
#include "path_points.h"
#include "support/error.h"
#include "support/log.h"

#include <cerrno>
#include <string>
#include <vector>

bool SparesSourceLog(const GPSDataArray& track, const char* path)
{
  // Standard output is written as a stream, never replaced.
  if (NamesStandardOutput(path) || !track.IsSourceFile(path))
    return true;
  SetErrorText("The export would replace the log it was made from");
  return false;
}

namespace {

// The records of the indexes in order. False, with the error text, at the first index without
// a record.
bool PointRecords(const GPSDataArray& track, const std::vector<int>& indexes,
                  std::vector<const DataGPS*>& records)
{
  records.reserve(indexes.size());
  for (int index : indexes) {
    const DataGPS* record = track.Record(index);
    if (record == nullptr) {
      SetErrorText("Invalid data index %d", index);
      return false;
    }
    records.push_back(record);
  }
  return true;
}

} // namespace

bool WritePointsFile(const GPSDataArray& track, const GPSPointsArray& points, PathType type,
                     const char* path, PointsTextBuilder build)
{
  const std::vector<int>& indexes = points.Indexes;
  if (indexes.empty()) {
    SetLastErrorCode(EINVAL);
    return false;
  }
  std::vector<const DataGPS*> records;
  if (!SparesSourceLog(track, path) || !PointRecords(track, indexes, records) ||
      !WriteOutputFile(path, build(records, type)))
    return false;
  LogMessage("%d track points saved to file: %s", static_cast<int>(indexes.size()), path);
  return true;
}
