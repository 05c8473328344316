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

// A changes frame's entry: this byte of flags, then the elevation and the azimuth (2 bytes)
// when they changed, the signal levels, and the level when it is not the strongest of them.
enum ChangeFlags : uint8_t {
  kUsed = 0x01,
  kHasDirection = 0x02,
  kElevation = 0x04,
  kAzimuth = 0x08,
  kLevel = 0x10,
};
constexpr size_t kMostChangeBytes = 4 + kMaxSignals + 1;

// Ordinary pages, touched only as frames fill them.
constexpr size_t kChunkBytes = size_t{2} << 20;
// A group of frames is decoded from its whole frame on: a bound on what one read decodes.
constexpr int kGroupFrames = 64;
// A chunk's frames are addressed from 0 to UINT32_MAX, kNoFrame left out.
constexpr size_t kMaxChunks = (size_t{UINT32_MAX} + 1) / kChunkBytes - 1;

uint16_t ReadU16(const uint8_t* bytes)
{
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The level a changes entry implies when it gives none: the strongest signal's, which is what a
// parsed satellite has unless a signal the list had no room for was stronger.
uint8_t StrongestSignal(const std::array<uint8_t, kMaxSignals>& levels)
{
  uint8_t strongest = levels[0];
  for (size_t k = 1; k < levels.size(); ++k)
    strongest = std::max(strongest, levels[k]);
  return strongest;
}

// Whether a changes entry can describe now from was: the same satellite with the same signals.
bool SameSatellite(const SatInfo& was, const SatInfo& now)
{
  bool same = was.PRN == now.PRN && was.System == now.System &&
              was.SignalCount == now.SignalCount && now.Used <= 1 && now.HasDirection <= 1;
  for (size_t k = 0; k < kMaxSignals; ++k) // not ==, which calls memcmp for three bytes
    same &= was.SignalId[k] == now.SignalId[k];
  return same;
}

// Writes the satellite's entry; returns the bytes after it.
uint8_t* EncodeChange(const SatInfo& was, const SatInfo& now, uint8_t* bytes)
{
  const uint8_t flags = (now.Used ? kUsed : 0) | (now.HasDirection ? kHasDirection : 0) |
                        (now.Elevation != was.Elevation ? kElevation : 0) |
                        (now.Azimuth != was.Azimuth ? kAzimuth : 0) |
                        (now.SNR != StrongestSignal(now.SignalSNR) ? kLevel : 0);
  *bytes++ = flags;
  if (flags & kElevation)
    *bytes++ = static_cast<uint8_t>(now.Elevation);
  if (flags & kAzimuth) {
    *bytes++ = static_cast<uint8_t>(now.Azimuth);
    *bytes++ = static_cast<uint8_t>(now.Azimuth >> 8);
  }
  memcpy(bytes, now.SignalSNR.data(), kMaxSignals);
  bytes += kMaxSignals;
  if (flags & kLevel)
    *bytes++ = now.SNR;
  return bytes;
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
  memcpy(sat.SignalSNR.data(), bytes, kMaxSignals);
  bytes += kMaxSignals;
  sat.SNR = flags & kLevel ? *bytes++ : StrongestSignal(sat.SignalSNR);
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

void SatelliteStore::EncodeWhole(std::span<const SatInfo> satellites)
{
  m_pending.resize(kFrameHeader + satellites.size_bytes());
  m_pending[0] = kWholeFrame;
  m_pending[1] = static_cast<uint8_t>(satellites.size());
  m_pending[2] = static_cast<uint8_t>(satellites.size() >> 8);
  memcpy(m_pending.data() + kFrameHeader, satellites.data(), satellites.size_bytes());
}

// False when the list is not the last one's satellites with the same signals.
bool SatelliteStore::EncodeChanges(std::span<const SatInfo> satellites)
{
  if (m_groupFrames >= kGroupFrames || satellites.size() != m_last.size())
    return false;
  m_pending.resize(kFrameHeader + satellites.size() * kMostChangeBytes);
  m_pending[0] = kChangesFrame;
  uint8_t* bytes = m_pending.data() + kFrameHeader;
  for (size_t i = 0; i < satellites.size(); ++i) {
    if (!SameSatellite(m_last[i], satellites[i]))
      return false;
    bytes = EncodeChange(m_last[i], satellites[i], bytes);
  }
  m_pending.resize(static_cast<size_t>(bytes - m_pending.data()));
  return true;
}

uint32_t SatelliteStore::Prepare(std::span<const SatInfo> satellites)
{
  m_pendingList.assign(satellites.begin(), satellites.end());
  if (!m_chunks.empty() && EncodeChanges(satellites)) {
    const uint32_t at = NextPosition();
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

// Frames go one after another at the end of the last chunk.
uint32_t SatelliteStore::NextPosition() const
{
  return static_cast<uint32_t>((m_chunks.size() - 1) * kChunkBytes + m_chunks.back().size());
}

// Where a whole frame of that many bytes goes: after the last frame, or at the start of a new
// chunk. A chunk made for a frame that was never committed takes the next one.
uint32_t SatelliteStore::RoomFor(size_t bytes)
{
  if (!m_chunks.empty() && m_chunks.back().size() + bytes <= kChunkBytes)
    return NextPosition();
  if (m_chunks.size() >= kMaxChunks)
    throw std::bad_alloc();
  std::vector<uint8_t> chunk;
  chunk.reserve(kChunkBytes);
  m_chunks.push_back(std::move(chunk));
  return NextPosition();
}

void SatelliteStore::Commit() noexcept
{
  std::vector<uint8_t>& chunk = m_chunks.back();
  chunk.insert(chunk.end(), m_pending.begin(), m_pending.end()); // within the reserve
  if (m_pending[0] == kWholeFrame) {
    m_group = m_pendingAt;
    m_groupFrames = 0;
  }
  ++m_groupFrames;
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
  m_group = 0;
  m_groupFrames = 0;
  m_last.clear();
  m_pending.clear();
  m_pendingList.clear();
  m_decoded = {};
}
