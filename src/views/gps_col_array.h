#pragma once
// The table's column list: field identifiers of the field catalogue in column order, and the
// column string that keeps it in the settings: one byte per column, the identifier plus 1, in
// column order, ended by a zero byte.

#include "support/my_array.h"

#include <string>

// A column string holds at most this many columns.
constexpr int kMaxStoredColumns = 50;
// The columns of a new table: "Time", "Valid", "GGA Lat" and "GGA Lon".
constexpr const char* kDefaultColumns = "\x01\x02\x03\x04";

class GPSColArray : public MyValArray<int> {
public:
  GPSColArray() : MyValArray(10, 10) {}
  bool Contains(int field) const { return IndexOf(field) >= 0; }
};

// The first 50 columns as a column string.
std::string EncodeColumns(const GPSColArray& columns);
// Replaces the columns with the ones the column string names.
void DecodeColumns(const char* text, GPSColArray& columns);
