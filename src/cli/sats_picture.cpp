#include "sats_picture.h"

#include "config/file_bytes.h"
#include "gps/points_file.h"
#include "picture/sky_picture_module.h"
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

// The module beside the tool (a build folder), else in the installed module folder; its
// handle stays open for the rest of the run, as Qt keeps state of its own.
SkyPicturePng LoadSkyPictureModule(std::string& error)
{
  for (const char* folder : {ProgramFolder(), TRACKEL_MODULE_DIR "/"}) {
    void* module = dlopen((std::string(folder) + kSkyPictureModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      error = dlerror();
      continue;
    }
    if (void* symbol = dlsym(module, kSkyPictureSymbol))
      return reinterpret_cast<SkyPicturePng>(symbol);
    error = dlerror();
    dlclose(module);
  }
  return nullptr;
}

} // namespace

bool WriteSatellitesPicture(const GPSDataArray& track, int index, const std::string& path,
                            int width, int height)
{
  std::string error;
  std::string png;
  const SkyPicturePng draw = LoadSkyPictureModule(error);
  bool written = false;
  if (draw != nullptr && draw(track, index, width, height, png, error, LogLine)) {
    written = SparesSourceLog(track, path.c_str()) && WriteOutputFile(path.c_str(), std::string_view(png));
    error = ErrorText(kErrCurrent);
  }
  if (written)
    return true;
  fprintf(stderr, "Error save data\nFile: %s\nError: %s\n", path.c_str(), error.c_str());
  return false;
}
