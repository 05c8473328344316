#pragma once
// `trackel-cli sats --picture` and `path --picture`: a window's drawing written as a PNG file
// without a display, through the picture module.

#include <string>

class GPSDataArray;
struct PathScene;

// Draws the record's sky plot and signal bars at width x height pixels into the file; on
// failure prints the error and returns false.
bool WriteSatellitesPicture(const GPSDataArray& track, int index, const std::string& path, int width,
                            int height);
// Draws the path's scene at width x height pixels into the file, as WriteSatellitesPicture.
bool WritePathPicture(const PathScene& scene, const std::string& path, int width, int height);
