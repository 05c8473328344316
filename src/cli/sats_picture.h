#pragma once
// `trackel-cli sats --picture`: the satellites window's drawing of one record, written as a
// PNG file without a display.

#include <string>

class GPSDataArray;

// Draws the record's sky plot and signal bars at width x height pixels into the file; on
// failure prints the error and returns false.
bool WriteSatellitesPicture(const GPSDataArray& track, int index, const std::string& path, int width,
                            int height);
