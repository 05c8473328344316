#pragma once
// What the track exports share: the file's text is built whole from the chosen points, then
// replaces the target only when complete, so a failed export leaves any earlier file as it was.
// A pipe, a character device or standard output ("-") takes the text as a stream.

#include "path_points.h"

#include <string>
#include <vector>

class GPSDataArray;
struct DataGPS;

// Builds the text of the points' records (at least one), each placed by the sentence of the
// type.
using PointsTextBuilder = std::string (*)(const std::vector<const DataGPS*>& records,
                                          PathType type);

// True when writing path leaves the log the track was loaded from alone; false, with "The
// export would replace the log it was made from" in the last error, when path names that log
// (through any link).
bool SparesSourceLog(const GPSDataArray& track, const char* path);

// False, with the reason in the last error, for an empty list, a target that is the track's
// log (see SparesSourceLog), an index without a record ("Invalid data index %d") or a failed
// write; on success logs "%d track points saved to file: %s".
bool WritePointsFile(const GPSDataArray& track, const GPSPointsArray& points, PathType type,
                     const char* path, PointsTextBuilder build);
