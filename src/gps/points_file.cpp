#include "points_file.h"

#include "config/file_bytes.h"
#include "path_points.h"
#include "support/error.h"
#include "support/log.h"

#include <cerrno>

bool WritePointsFile(const GPSDataArray& track, const GPSPointsArray& points, PathType type,
                     const char* path, PointsTextBuilder build)
{
  const std::vector<int>& indexes = points.Indexes;
  if (indexes.empty()) {
    SetLastErrorCode(EINVAL);
    return false;
  }
  std::string text;
  if (!build(track, indexes, type, text) || !WriteOutputFile(path, text))
    return false;
  LogMessage("%d track points saved to file: %s", static_cast<int>(indexes.size()), path);
  return true;
}
