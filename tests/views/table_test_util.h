#pragma once
// What the table and column dialog tests share: settings in memory below "IDE", and column
// lists as plain vectors.

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "views/gps_col_array.h"

#include <gtest/gtest.h>

#include <vector>

// A settings link on a storage of its own that never touches a file.
class TableSettingsTest : public testing::Test {
protected:
  TableSettingsTest()
  {
    storage.SetAutoLoad(false);
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }
  ~TableSettingsTest() override { settings.SetStorage(nullptr); }

  HCfgStorage storage;
  HStorageLink settings;
};

inline std::vector<int> ColumnsOf(const GPSColArray& columns)
{
  return {columns.begin(), columns.end()};
}

inline void SetColumns(GPSColArray& columns, const std::vector<int>& fields)
{
  columns.Clear();
  for (int field : fields)
    columns.Append(field);
}
