#include "cli_picture.h"

#include "config/file_bytes.h"
#include "gps/path_scene.h"
#include "gps/points_file.h"
#include "picture/picture_module.h"
#include "support/error.h"
#include "support/log.h"
#include "support/program_folder.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void LogLine(const char* line)
{
  LogMessage("%s", line);
}

// The module's function of the name: the module beside the tool (a build folder), else in the
// installed module folder; its handle stays open for the rest of the run, as Qt keeps state of
// its own.
void* LoadPictureFunction(const char* name, std::string& error)
{
  for (const char* folder : {ProgramFolder(), TRACKEL_MODULE_DIR "/"}) {
    void* module = dlopen((std::string(folder) + kPictureModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      error = dlerror();
      continue;
    }
    if (void* symbol = dlsym(module, name))
      return symbol;
    error = dlerror();
    dlclose(module);
  }
  return nullptr;
}

// Writes the picture that draw made, unless drawing failed; prints the error on failure.
template <typename Draw>
bool WritePicture(const GPSDataArray& track, const std::string& path, const char* function,
                  Draw draw)
{
  std::string error;
  std::string png;
  void* symbol = LoadPictureFunction(function, error);
  bool written = false;
  if (symbol != nullptr && draw(symbol, png, error)) {
    written = SparesSourceLog(track, path.c_str()) &&
              WriteOutputFile(path.c_str(), std::string_view(png));
    error = ErrorText(kErrCurrent);
  }
  if (written)
    return true;
  fprintf(stderr, "Error save data\nFile: %s\nError: %s\n", path.c_str(), error.c_str());
  return false;
}

} // namespace

bool WriteSatellitesPicture(const GPSDataArray& track, int index, const std::string& path,
                            int width, int height)
{
  return WritePicture(track, path, kSkyPictureSymbol,
                      [&](void* symbol, std::string& png, std::string& error) {
                        return reinterpret_cast<SkyPicturePng>(symbol)(track, index, width, height,
                                                                       png, error, LogLine);
                      });
}

bool WritePathPicture(const PathScene& scene, const std::string& path, int width, int height)
{
  return WritePicture(scene.Track, path, kPathPictureSymbol,
                      [&](void* symbol, std::string& png, std::string& error) {
                        return reinterpret_cast<PathPicturePng>(symbol)(scene, width, height, png,
                                                                        error, LogLine);
                      });
}
