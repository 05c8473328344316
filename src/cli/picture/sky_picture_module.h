#pragma once
// The drawing half of `trackel-cli sats --picture`, built as a module of its own: Qt Gui and
// everything it brings are loaded only when a picture is asked for, so every other command
// starts without them.

#include <string>

class GPSDataArray;

// The file name of the module, found beside the tool or in the installed module folder.
inline constexpr const char* kSkyPictureModule = "trackel-sky-picture.so";
inline constexpr const char* kSkyPictureSymbol = "TrackelSkyPicturePng";

// Draws the record's sky plot and signal bars at width x height pixels as PNG bytes into png;
// false with the reason in error when it cannot. Qt's own messages go to log.
using SkyPicturePng = bool (*)(const GPSDataArray& track, int index, int width, int height,
                               std::string& png, std::string& error, void (*log)(const char* line));
