/*
 * Stores a column list as text, one byte per column holding its index plus one so that index 0
 * doesn't end the string, and decodes it back.
 */
#include "gps_col_array.h"

#include <algorithm>

std::string EncodeColumns(const GPSColArray& columns)
{
  std::string text;
  // Columns past kMaxStoredColumns are dropped.
  const int count = std::min(columns.GetCount(), kMaxStoredColumns);
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(*columns.At(i) + 1));
  return text;
}

void DecodeColumns(const char* text, GPSColArray& columns)
{
  columns.Clear();
  for (const char* byte = text; *byte != '\0'; ++byte)
    columns.Append(static_cast<unsigned char>(*byte) - 1);
}
