#pragma once
// What the child-window tests share: a window of type Form on a track, with its own settings
// and filter, UTC as the local zone, a captured program log and boxes answered by a script.

#include "app/app_test_util.h"
#include "common/captured_log.h"
#include "common/scoped_global.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

template <class Form>
class ViewFormTest : public testing::Test {
protected:
  void SetUp() override
  {
    GeoEngineInitialize();
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }
  void TearDown() override
  {
    form.reset();
    settings.SetStorage(nullptr);
  }

  Form& Open()
  {
    form = std::make_unique<Form>(track, settings, filter);
    form->show();
    return *form;
  }
  void Append(const std::vector<DataGPS>& records)
  {
    for (const DataGPS& record : records)
      track.Append(record);
  }
  // Loads the log as the main window does, notifying the open windows.
  bool Load(const std::string& path)
  {
    NmeaLoadPolicy policy(settings);
    const bool loaded = LoadNMEAFile(policy, track, path.c_str());
    track.NotifyChanged();
    return loaded;
  }

  // Each guard comes after what it points at and before what may use it.
  ScopedGlobal<ZoneName> m_zone{SetZoneName, "UTC"};
  ScriptedPrompt prompt;
  CapturedLog log;
  ScopedGlobal<Prompt*> m_prompt{SetPrompt, &prompt};
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &log};
  HCfgStorage storage;
  HStorageLink settings;
  FilterSettings filter;
  GPSDataArray track;
  TempFolder folder;
  std::unique_ptr<Form> form;
};
