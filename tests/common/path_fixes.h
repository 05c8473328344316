#pragma once
// Records for the path tests, placed by their plane point.

#include "gps/data_gps.h"

#include <cstdint>

// A fix that passes the default filter at the plane point, with GGA and RMC; worse than the
// default DOP limit when bad. Its latitude and longitude are one place for every point.
inline DataGPS Fix(int32_t easting, int32_t northing, bool bad = false)
{
  DataGPS record;
  record.Flags = GPS_GGA | GPS_RMC;
  record.GGA.Lat = 50;
  record.GGA.Lon = 4;
  record.GGA.Quality = 1;
  record.GGA.SatsInUse = 8;
  record.GGA.HDOP = bad ? 5.5 : 1.0;
  record.GGA.Easting = easting;
  record.GGA.Northing = northing;
  record.RMC.Lat = 50;
  record.RMC.Lon = 4;
  record.RMC.Status = 'A';
  record.RMC.Easting = easting;
  record.RMC.Northing = northing;
  return record;
}
