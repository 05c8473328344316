#include "points_file.h"

#include "config/file_bytes.h"
#include "gps_data_array.h"
#include "path_points.h"
#include "support/error.h"
#include "support/log.h"

#include <cerrno>

bool SparesSourceLog(const GPSDataArray& track, const char* path)
{
  // Standard output is written as a stream, never replaced.
  if (NamesStandardOutput(path) || !track.IsSourceFile(path))
    return true;
  SetErrorText("The export would replace the log it was made from");
  return false;
}

bool WritePointsFile(const GPSDataArray& track, const GPSPointsArray& points, PathType type,
                     const char* path, PointsTextBuilder build)
{
  const std::vector<int>& indexes = points.Indexes;
  if (indexes.empty()) {
    SetLastErrorCode(EINVAL);
    return false;
  }
  std::string text;
  if (!SparesSourceLog(track, path) || !build(track, indexes, type, text) || !WriteOutputFile(path, text))
    return false;
  LogMessage("%d track points saved to file: %s", static_cast<int>(indexes.size()), path);
  return true;
}
