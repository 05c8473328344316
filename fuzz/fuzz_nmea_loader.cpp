// Feeds any bytes to the log loader as a file, with settings that log every odd sentence.

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class DiscardLog : public LogSink {
public:
  void AddMessage(const char*) override {}
};

struct Harness {
  Harness()
  {
    GeoEngineInitialize();
    SetLogSink(&log);
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
    fd = memfd_create("fuzz-log", 0);
    path = "/proc/self/fd/" + std::to_string(fd);
  }

  DiscardLog log;
  HCfgStorage storage;
  HStorageLink settings;
  GPSDataArray track;
  int fd = -1;
  std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static Harness harness;
  if (ftruncate(harness.fd, 0) != 0 || pwrite(harness.fd, data, size, 0) != static_cast<ssize_t>(size))
    return 0;
  NmeaLoadPolicy policy(harness.settings);
  // Alternate the options so both answers of every callback are exercised.
  const bool flip = size % 2 == 0;
  harness.settings.WriteBool("ProcessWOCRC", flip);
  harness.settings.WriteBool("ProcessCRCErr", !flip);
  LoadNMEAFile(policy, harness.track, harness.path.c_str());
  return 0;
}
