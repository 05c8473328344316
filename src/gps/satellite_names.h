#pragma once
// Satellite numbers as users read them: the log's own number, with the system's letter (the
// letters of receiver-independent formats) where a list's systems share numbers.

#include "gps_blocks.h"

#include <cstdint>
#include <string>

// The system of a satellite number in the numbering of NMEA 4.0 and of receivers that extend
// it (GPS 1-32, SBAS 33-64 and 120-158, GLONASS 65-96, QZSS 193-202, Galileo 301-336, BeiDou
// 401-437); gnssUnknown outside them.
uint8_t NumberingSystem(long prn);

// 'G' GPS, 'R' GLONASS, 'E' Galileo, 'C' BeiDou, 'J' QZSS, 'I' NavIC, 'S' SBAS; 0 for none.
char SystemLetter(uint8_t system);

// Names the satellites of one list. Numbers alone say which satellite is meant while every
// number lies in its system's range of the shared numbering; once one does not (NMEA 4.10
// per-system numbers: Galileo 5 beside GPS 5), every satellite outside GPS carries its letter.
class SatelliteNaming {
public:
  // Looks at each satellite of the list before any is named.
  void Note(uint16_t prn, uint8_t system);
  std::string Name(uint16_t prn, uint8_t system) const;

private:
  bool m_letters = false;
};

// A GSA slot holds the satellite's number and, above it, its system; 0 is an empty slot.
constexpr int kSlotSystemShift = 10; // numbers up to 1023
constexpr uint16_t kSlotPrnMask = (1u << kSlotSystemShift) - 1;

constexpr uint16_t UsedSlot(uint16_t prn, uint8_t system)
{
  return static_cast<uint16_t>(prn | system << kSlotSystemShift);
}
constexpr uint16_t SlotPRN(uint16_t slot)
{
  return slot & kSlotPrnMask;
}
constexpr uint8_t SlotSystem(uint16_t slot)
{
  return static_cast<uint8_t>(slot >> kSlotSystemShift);
}
