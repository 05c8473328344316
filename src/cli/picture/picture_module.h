#pragma once
// The drawing half of `trackel-cli sats --picture` and `path --picture`, built as a module of its
// own: Qt Gui and everything it brings are loaded only when a picture is asked for, so every
// other command starts without them. One module for both pictures: they need the same Qt
// libraries and the same start of Qt's offscreen platform.

#include <string>

class GPSDataArray;
struct PathScene;

// The file name of the module, found beside the tool or in the installed module folder.
inline constexpr const char* kPictureModule = "trackel-picture.so";
inline constexpr const char* kSkyPictureSymbol = "TrackelSkyPicturePng";
inline constexpr const char* kPathPictureSymbol = "TrackelPathPicturePng";

// Draws the record's sky plot and signal bars at width x height pixels as PNG bytes into png;
// false with the reason in error when it cannot. Qt's own messages go to log.
using SkyPicturePng = bool (*)(const GPSDataArray& track, int index, int width, int height,
                               std::string& png, std::string& error, void (*log)(const char* line));

// Draws the path's scene at width x height pixels as PNG bytes into png, as SkyPicturePng.
using PathPicturePng = bool (*)(const PathScene& scene, int width, int height, std::string& png,
                                std::string& error, void (*log)(const char* line));
