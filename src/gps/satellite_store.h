#pragma once
// The satellites in view of every epoch of a track, kept compact. A receiver's sky changes
// little from one epoch to the next: the same satellites, the same signals, the directions a
// degree apart, only the signal levels moving. So each epoch's list is stored as a frame: a
// whole frame holds the list as it is; a changes frame holds, for each satellite of the frame
// before, only what differs. A whole frame starts every group of frames, so reading one list
// decodes at most one group; reading lists in order decodes each frame once.

#include "gps_blocks.h"

#include <cstdint>
#include <span>
#include <vector>

class SatelliteStore {
public:
  // Stands for "no frame": a list that was never stored.
  static constexpr uint32_t kNoFrame = UINT32_MAX;

  // Encodes the non-empty list as the next frame and makes room for it; returns where it will
  // be. The stored lists do not change until Commit, so a failure here (out of memory) or
  // before Commit leaves them as they were.
  uint32_t Prepare(std::span<const SatInfo> satellites);
  // Stores the frame the last Prepare encoded. Never fails.
  void Commit() noexcept;
  // The list stored in the frame at position; valid positions only.
  std::vector<SatInfo> List(uint32_t frame) const;
  void Clear();

private:
  struct Decoded {
    uint32_t Group = kNoFrame; // where the group's whole frame starts
    uint32_t Frame = kNoFrame; // where the frame starts
    uint32_t End = 0;          // where the next frame would start
    std::vector<SatInfo> List;
  };

  void EncodeWhole(std::span<const SatInfo> satellites);
  bool EncodeChanges(std::span<const SatInfo> satellites);
  uint32_t NextPosition() const;
  uint32_t RoomFor(size_t bytes);
  const uint8_t* At(uint32_t position) const;
  void DecodeTo(uint32_t frame) const;

  // The frames' bytes, in chunks reserved whole and never reallocated, so a frame never moves.
  std::vector<std::vector<uint8_t>> m_chunks;
  uint32_t m_group = 0; // where the last group's whole frame starts
  int m_groupFrames = 0;
  std::vector<SatInfo> m_last; // the list of the last frame stored
  // What Prepare made and Commit stores.
  std::vector<uint8_t> m_pending;
  std::vector<SatInfo> m_pendingList;
  uint32_t m_pendingAt = 0;
  // The last list read: the views read neighbouring records, so the next read mostly decodes
  // one frame from here.
  mutable Decoded m_decoded;
};
