#include "satellite_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// A whole frame copies the satellites as they are.
static_assert(std::is_trivially_copyable_v<SatInfo>);

namespace {

enum FrameKind : uint8_t {
  kWholeFrame = 0,   // kind, count (2 bytes), the satellites
  kChangesFrame = 1, // kind, bytes back to the group's whole frame (2 bytes), one entry a satellite
};
constexpr size_t kFrameHeader = 3;

// A changes frame's entry: this byte of flags, then the elevation, the azimuth (2 bytes), the
// signal levels that changed and the level, each when its flag says so.
enum ChangeFlags : uint8_t {
  kUsed = 0x01,
  kHasDirection = 0x02,
  kElevation = 0x04,
  kAzimuth = 0x08,
  kLevel = 0x10,  // the level is not what ImpliedLevel gives
  kSignal = 0x20, // kSignal << k: signal k's level
};
static_assert(kSignal << (kMaxSignals - 1) <= 0x80);

// A group of frames is decoded from its whole frame on: a bound on what one read decodes.
constexpr int kGroupFrames = 64;
// A chunk's frames are addressed from 0 to UINT32_MAX, kNoFrame left out.
constexpr size_t kMaxChunks = (size_t{UINT32_MAX} + 1) / kChunkBytes - 1;

uint16_t ReadU16(const uint8_t* bytes)
{
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void PutU16(std::vector<uint8_t>& bytes, uint16_t value)
{
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// The level a satellite has without a level of its own in a changes frame: its strongest kept
// signal's, or the one before when it names no signals.
uint8_t ImpliedLevel(const SatInfo& now, uint8_t before)
{
  const auto levels = std::span(now.SignalSNR).first(now.SignalCount);
  return levels.empty() ? before : *std::ranges::max_element(levels);
}

bool SameSatellite(const SatInfo& a, const SatInfo& b)
{
  return a.PRN == b.PRN && a.System == b.System && a.SignalCount == b.SignalCount &&
         a.SignalId == b.SignalId && b.Used <= 1 && b.HasDirection <= 1;
}

void EncodeChange(const SatInfo& was, const SatInfo& now, std::vector<uint8_t>& bytes)
{
  uint8_t flags = (now.Used ? kUsed : 0) | (now.HasDirection ? kHasDirection : 0) |
                  (now.Elevation != was.Elevation ? kElevation : 0) |
                  (now.Azimuth != was.Azimuth ? kAzimuth : 0) |
                  (now.SNR != ImpliedLevel(now, was.SNR) ? kLevel : 0);
  for (int k = 0; k < kMaxSignals; ++k)
    if (now.SignalSNR[k] != was.SignalSNR[k])
      flags |= kSignal << k;
  bytes.push_back(flags);
  if (flags & kElevation)
    bytes.push_back(static_cast<uint8_t>(now.Elevation));
  if (flags & kAzimuth)
    PutU16(bytes, now.Azimuth);
  for (int k = 0; k < kMaxSignals; ++k)
    if (flags & (kSignal << k))
      bytes.push_back(now.SignalSNR[k]);
  if (flags & kLevel)
    bytes.push_back(now.SNR);
}

// Applies one entry to the satellite; returns the bytes after it.
const uint8_t* DecodeChange(const uint8_t* bytes, SatInfo& sat)
{
  const uint8_t flags = *bytes++;
  sat.Used = flags & kUsed ? 1 : 0;
  sat.HasDirection = flags & kHasDirection ? 1 : 0;
  if (flags & kElevation)
    sat.Elevation = static_cast<int8_t>(*bytes++);
  if (flags & kAzimuth) {
    sat.Azimuth = ReadU16(bytes);
    bytes += 2;
  }
  for (int k = 0; k < kMaxSignals; ++k)
    if (flags & (kSignal << k))
      sat.SignalSNR[k] = *bytes++;
  sat.SNR = flags & kLevel ? *bytes++ : ImpliedLevel(sat, sat.SNR);
  return bytes;
}

// Decodes the frame into list, which holds the frame before's list for a changes frame;
// returns the frame's length.
size_t DecodeFrame(const uint8_t* frame, std::vector<SatInfo>& list)
{
  if (frame[0] == kWholeFrame) {
    list.resize(ReadU16(frame + 1));
    memcpy(list.data(), frame + kFrameHeader, list.size() * sizeof(SatInfo));
    return kFrameHeader + list.size() * sizeof(SatInfo);
  }
  const uint8_t* bytes = frame + kFrameHeader;
  for (SatInfo& sat : list)
    bytes = DecodeChange(bytes, sat);
  return static_cast<size_t>(bytes - frame);
}

} // namespace

bool SatelliteStore::CanStoreChanges(std::span<const SatInfo> satellites) const
{
  return m_groupFrames < kGroupFrames &&
         std::ranges::equal(m_last, satellites, SameSatellite);
}

void SatelliteStore::EncodeWhole(std::span<const SatInfo> satellites)
{
  m_pending.resize(kFrameHeader + satellites.size_bytes());
  m_pending[0] = kWholeFrame;
  m_pending[1] = static_cast<uint8_t>(satellites.size());
  m_pending[2] = static_cast<uint8_t>(satellites.size() >> 8);
  memcpy(m_pending.data() + kFrameHeader, satellites.data(), satellites.size_bytes());
}

void SatelliteStore::EncodeChanges(std::span<const SatInfo> satellites)
{
  m_pending.assign(kFrameHeader, 0);
  m_pending[0] = kChangesFrame;
  for (size_t i = 0; i < satellites.size(); ++i)
    EncodeChange(m_last[i], satellites[i], m_pending);
}

uint32_t SatelliteStore::Prepare(std::span<const SatInfo> satellites)
{
  m_pendingList.assign(satellites.begin(), satellites.end());
  if (!m_chunks.empty() && CanStoreChanges(satellites)) {
    EncodeChanges(satellites);
    const uint32_t at = m_end;
    const bool sameChunk = m_chunks.back().size() + m_pending.size() <= kChunkBytes &&
                           at / kChunkBytes == m_group / kChunkBytes;
    if (sameChunk && at - m_group <= UINT16_MAX) {
      m_pending[1] = static_cast<uint8_t>(at - m_group);
      m_pending[2] = static_cast<uint8_t>((at - m_group) >> 8);
      m_pendingAt = at;
      return at;
    }
  }
  EncodeWhole(satellites);
  m_pendingAt = RoomFor(m_pending.size());
  return m_pendingAt;
}

// Where a frame of that many bytes goes: after the last frame, or at the start of a new chunk,
// since a group's frames are read one after another in one chunk.
uint32_t SatelliteStore::RoomFor(size_t bytes)
{
  if (!m_chunks.empty() && m_chunks.back().size() + bytes <= kChunkBytes)
    return m_end;
  if (m_chunks.size() >= kMaxChunks)
    throw std::bad_alloc();
  ChunkBytes chunk(ChunkAllocator<uint8_t>{!m_chunks.empty()});
  chunk.reserve(kChunkBytes);
  m_chunks.push_back(std::move(chunk));
  m_end = static_cast<uint32_t>((m_chunks.size() - 1) * kChunkBytes);
  return m_end;
}

void SatelliteStore::Commit() noexcept
{
  ChunkBytes& chunk = m_chunks[m_pendingAt / kChunkBytes];
  chunk.insert(chunk.end(), m_pending.begin(), m_pending.end()); // within the reserve
  if (m_pending[0] == kWholeFrame) {
    m_group = m_pendingAt;
    m_groupFrames = 0;
  }
  ++m_groupFrames;
  m_end = m_pendingAt + static_cast<uint32_t>(m_pending.size());
  m_last.swap(m_pendingList);
}

const uint8_t* SatelliteStore::At(uint32_t position) const
{
  return m_chunks[position / kChunkBytes].data() + position % kChunkBytes;
}

// Decodes up to the frame, from the last list read when it is an earlier frame of the same
// group, else from the group's whole frame.
void SatelliteStore::DecodeTo(uint32_t frame) const
{
  const uint8_t* bytes = At(frame);
  const uint32_t group = bytes[0] == kWholeFrame ? frame : frame - ReadU16(bytes + 1);
  const bool onward = m_decoded.Group == group && m_decoded.Frame <= frame;
  uint32_t position = onward ? m_decoded.End : group;
  uint32_t decoded = onward ? m_decoded.Frame : kNoFrame;
  m_decoded.Group = kNoFrame; // until the list is whole again
  while (decoded != frame) {
    decoded = position;
    position += static_cast<uint32_t>(DecodeFrame(At(position), m_decoded.List));
  }
  m_decoded.Group = group;
  m_decoded.Frame = frame;
  m_decoded.End = position;
}

std::vector<SatInfo> SatelliteStore::List(uint32_t frame) const
{
  if (m_decoded.Group == kNoFrame || m_decoded.Frame != frame)
    DecodeTo(frame);
  return m_decoded.List;
}

void SatelliteStore::Clear()
{
  m_chunks.clear();
  m_end = 0;
  m_group = 0;
  m_groupFrames = 0;
  m_last.clear();
  m_pending.clear();
  m_pendingList.clear();
  m_decoded = {};
}
