#pragma once
// One record of the track: a snapshot of the parser after one group of sentences, plus the
// pixel positions the path view draws it at. Plain data: copying is a memberwise copy.

#include "nmea_parser.h"

#include <type_traits>

class DataGPS : public GPS_NMEAParser {
public:
  // Pixel positions of the RMC and GGA plane points in the last path drawing; (0, 0) = none.
  int32_t RMCX = 0;
  int32_t RMCY = 0;
  int32_t GGAX = 0;
  int32_t GGAY = 0;
};

// The track appends a copy per record: keep that a plain memory copy.
static_assert(std::is_trivially_copyable_v<DataGPS>);
