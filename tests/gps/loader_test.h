#pragma once
// What the tests that load a log share: UTC as the local zone, the program log captured,
// settings in memory, and a track that logs load into with the counts of the last load.

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"

#include "common/captured_log.h"
#include "common/scoped_global.h"

#include <gtest/gtest.h>

#include <string>

class LoaderTest : public testing::Test {
protected:
  void SetUp() override
  {
    GeoEngineInitialize();
    m_settings.SetKeyPath("IDE");
    m_settings.SetStorage(&m_storage);
  }
  // Loads the log as the program does; the load's counts go to m_counts.
  bool LoadFile(const std::string& path)
  {
    NmeaLoadPolicy policy(m_settings);
    return LoadNMEAFile(policy, m_track, path.c_str(), &m_counts);
  }

  ScopedGlobal<ZoneName> m_zone{SetZoneName, "UTC"};
  CapturedLog m_log;
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &m_log};
  HCfgStorage m_storage;
  HStorageLink m_settings;
  GPSDataArray m_track;
  LoadCounts m_counts;
};
