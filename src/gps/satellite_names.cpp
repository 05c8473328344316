/*
 * Maps satellite numbers to systems by range and systems to letters. SatelliteNaming decides from
 * a whole list whether names need letters, so Note must see every satellite before Name is asked
 * for any.
 */
#include "satellite_names.h"

uint8_t NumberingSystem(long prn)
{
  struct Range {
    long First;
    long Last;
    GnssSystem System;
  };
  static constexpr Range kRanges[] = {
      {1, 32, gnssGPS},        {33, 64, gnssSBAS},      {65, 96, gnssGLONASS},
      {120, 158, gnssSBAS},    {193, 202, gnssQZSS},    {301, 336, gnssGalileo},
      {401, 437, gnssBeiDou},
  };
  for (const Range& range : kRanges) {
    if (prn >= range.First && prn <= range.Last)
      return range.System;
  }
  return gnssUnknown;
}

char SystemLetter(uint8_t system)
{
  static constexpr char kLetters[kGnssSystems] = {0, 'G', 'R', 'E', 'C', 'J', 'I', 'S'};
  return system < kGnssSystems ? kLetters[system] : 0;
}

void SatelliteNaming::Note(uint16_t prn, uint8_t system)
{
  // Unknown systems never switch letters on. One satellite whose number lies outside its system's
  // range, such as Galileo 5, switches them on for the whole list.
  if (system != gnssUnknown && NumberingSystem(prn) != system)
    m_letters = true;
}

std::string SatelliteNaming::Name(uint16_t prn, uint8_t system) const
{
  std::string name = std::to_string(prn);
  const char letter = SystemLetter(system);
  // GPS satellites keep the bare number even when letters are on.
  if (m_letters && system != gnssGPS && letter != 0)
    name.insert(name.begin(), letter);
  return name;
}
