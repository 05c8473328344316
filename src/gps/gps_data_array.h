#pragma once
// The track: every record of one loaded log, by value, indexed from 0, with the notifications
// the views subscribe to. Records live in fixed-size chunks, so appending never moves the
// records already stored and a large log needs little more memory than its records. Each
// record's satellites in view lie beside the records in a compact store, one frame per epoch
// that brought new ones; records whose epoch brought none share the frame of the record before.

#include "bound_method.h"
#include "data_gps.h"
#include "filter.h"
#include "reference_match.h"
#include "satellite_store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Storage of one chunk: large chunks on large pages where the kernel offers them.
void* AllocateChunk(size_t bytes, bool large);
void FreeChunk(void* data, bool large);

// A file as the system knows it (device and inode), whatever path or link names it.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

template <class T> struct ChunkAllocator {
  using value_type = T;
  bool Large = false;
  T* allocate(size_t count) { return static_cast<T*>(AllocateChunk(count * sizeof(T), Large)); }
  void deallocate(T* data, size_t) { FreeChunk(data, Large); }
  bool operator==(const ChunkAllocator&) const = default;
};

class GPSDataArray {
public:
  using Callback = BoundMethod<void()>;
  using SelectCallback = BoundMethod<void(int index)>;
  using AppendedCallback = BoundMethod<void(int first)>;

  // A chunk fills one large page of memory.
  static constexpr size_t kChunkBytes = size_t{2} << 20;
  static constexpr int kChunkRecords = kChunkBytes / sizeof(DataGPS);

  int Count() const { return m_count; }
  // The record at index, or null outside 0..Count-1.
  const DataGPS* Record(int index) const;
  DataGPS* Record(int index);
  // Appends the record with its satellites (none by default).
  void Append(const DataGPS& record, std::span<const SatInfo> satellites = {});
  // Appends the record sharing the satellites of the record before it.
  void AppendKeepingSatellites(const DataGPS& record);
  // The satellites of the record at index; empty outside 0..Count-1. Reading records in
  // order, or near the last one read, is the fast way.
  std::vector<SatInfo> Satellites(int index) const;
  // How many satellites the record at index has; 0 outside 0..Count-1.
  int SatelliteCount(int index) const;
  // Removes every record, forgets the source file and the reference; the subscribers stay.
  void Clear();

  // The file the records were loaded from, when it is a regular file: an export must not
  // replace it.
  void SetSourceFile(const FileIdentity& source) { m_source = source; }
  // Whether the path names the source file, through any link.
  bool IsSourceFile(const char* path) const;

  // The filter settings the views apply to this track (the defaults until one is set); the
  // settings must outlive the track or be replaced.
  void SetFilter(const FilterSettings* filter) { m_filter = filter; }
  const FilterSettings& Filter() const;

  // The records matched against a reference log (MatchReference of this track), which the
  // reference fields read; none until set. The caller notifies the views.
  void SetReference(ReferenceMatch match) { m_reference = std::move(match); }
  void ClearReference() { m_reference.reset(); }
  const ReferenceMatch* Reference() const { return m_reference ? &*m_reference : nullptr; }
  // The record's difference from the reference; null without a reference, outside
  // 0..Count-1 or for a record that met no reference epoch.
  const ReferenceDiff* ReferenceDiffAt(int index) const;
  // The reference log itself, which the path draws under the track; owned by the caller,
  // forgotten by Clear. Null without one.
  void SetReferenceTrack(const GPSDataArray* reference) { m_referenceTrack = reference; }
  const GPSDataArray* ReferenceTrack() const { return m_referenceTrack; }

  void SubscribeChanged(Callback callback);
  void UnsubscribeChanged(Callback callback);
  void SubscribeSelect(SelectCallback callback);
  void UnsubscribeSelect(SelectCallback callback);
  void SubscribeFilter(Callback callback);
  void UnsubscribeFilter(Callback callback);
  void SubscribeAppended(AppendedCallback callback);
  void UnsubscribeAppended(AppendedCallback callback);

  // Calls the subscribers in subscription order.
  void NotifyChanged();
  void NotifyFilterChanged();
  // Announces records first..Count-1 as new, once, after a live source appended them; the
  // records before first are unchanged. A load or Clear calls NotifyChanged instead.
  void NotifyAppended(int first);
  // Makes the record the current one and calls the current-record subscribers when
  // 0 <= index < Count; otherwise nothing happens.
  void SelectRecord(int index);
  // The record every view marks as current; -1 for none, as after Clear.
  int CurrentRecord() const { return m_current; }

private:
  using Chunk = std::vector<DataGPS, ChunkAllocator<DataGPS>>; // reserved to kChunkRecords, never reallocated

  DataGPS& AddRecord(const DataGPS& record);

  const FilterSettings* m_filter = nullptr;
  std::optional<FileIdentity> m_source;
  std::optional<ReferenceMatch> m_reference;
  const GPSDataArray* m_referenceTrack = nullptr;
  std::vector<Chunk> m_chunks;
  SatelliteStore m_satellites;
  int m_count = 0;
  int m_current = -1;
  std::vector<Callback> ChangedSubscribers;
  std::vector<SelectCallback> SelectSubscribers;
  std::vector<Callback> FilterSubscribers;
  std::vector<AppendedCallback> AppendedSubscribers;
};
