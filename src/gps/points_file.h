#pragma once
// What the track exports share: the file's text is built whole from the chosen points, then
// replaces the target only when complete, so a failed export leaves any earlier file as it was.
// A pipe, a character device or standard output ("-") takes the text as a stream.

#include <string>
#include <vector>

class GPSDataArray;
struct GPSPointsArray;

// Builds the text of the points (record indexes); false, with the reason in the last error,
// when an index has no record.
using PointsTextBuilder = bool (*)(const GPSDataArray& track, const std::vector<int>& indexes,
                                   std::string& text);

// False, with the reason in the last error, for an empty list, a failed build or a failed
// write; on success logs "%d track points saved to file: %s".
bool WritePointsFile(const GPSDataArray& track, const GPSPointsArray& points, const char* path,
                     PointsTextBuilder build);
