#pragma once
// What the graph window tests share: a window on a track of made-up fixes, with its own
// settings, a silent program log and boxes answered by a script.

#include "view_form_test.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "controls/value_graph.h"
#include "gps/day_number.h"
#include "gps/field_catalogue.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"
#include "views/data_graph_form.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

constexpr int64_t kStart2010 = 1262347200; // 2010-01-01 12:00:00 UTC

// The day number of a time in whole seconds.
inline double DaySeconds(int64_t seconds)
{
  return DayNumber(seconds * 1000);
}

// A fix with GGA and RMC at the time (whole seconds); it passes the default filter unless its HDOP is above the
// DOP limit. Without GGA the record has no HDOP, whose value is then 0.
inline DataGPS Fix(int64_t time, double hdop, bool withGGA = true)
{
  DataGPS record;
  record.Time = time * 1000;
  record.Flags = GPS_RMC | (withGGA ? GPS_GGA : 0);
  if (withGGA) {
    record.GGA.Lat = 50;
    record.GGA.Lon = 4;
    record.GGA.Quality = 1;
    record.GGA.SatsInUse = 8;
    record.GGA.HDOP = hdop;
    record.GGA.Easting = 500000;
    record.GGA.Northing = 6000000;
  }
  record.RMC.Lat = 50;
  record.RMC.Lon = 4;
  record.RMC.Status = 'A';
  record.RMC.Easting = 500000;
  record.RMC.Northing = 6000000;
  return record;
}

class DataGraphFormTest : public ViewFormTest<TDataGraphForm> {
protected:
  HValueGraph& Graph() const { return *form->graph; }
  // Chooses the field by its short name and fills the graph.
  void FillWith(const char* field)
  {
    form->cbTypes->setCurrentIndex(form->cbTypes->findData(FieldIdFromText(field)));
    form->FillGraph();
  }
  std::vector<HGraphValue> Values() const
  {
    std::vector<HGraphValue> values;
    HGraphValue value;
    for (int i = 0; Graph().GetValue(i, value); ++i)
      values.push_back(value);
    return values;
  }
  std::vector<int> States() const
  {
    std::vector<int> states;
    for (const HGraphValue& value : Values())
      states.push_back(value.State);
    return states;
  }
};
