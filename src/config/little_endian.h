#pragma once
// Little-endian byte order of the settings file and of data values, whatever the host's.

#include <cstddef>
#include <cstdint>

inline std::uint64_t LoadLittleEndian(const void* bytes, std::size_t count)
{
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

inline void StoreLittleEndian(std::uint64_t value, std::size_t count, void* bytes)
{
  auto* out = static_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<unsigned char>(value >> (8 * i));
}
