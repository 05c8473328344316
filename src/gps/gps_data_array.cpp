#include "gps_data_array.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Removes the first entry equal to callback: a view removes exactly what it added.
template <class List, class Item> void RemoveFirst(List& list, const Item& callback)
{
  const auto found = std::find(list.begin(), list.end(), callback);
  if (found != list.end())
    list.erase(found);
}

// Calls a copy of the list, so a subscriber may unsubscribe (or subscribe) while it is called.
template <class List, class... Args> void CallAll(const List& list, Args... args)
{
  const List snapshot = list;
  for (const auto& callback : snapshot)
    callback(args...);
}

constexpr size_t kLargePageBytes = GPSDataArray::kChunkBytes;

// Large pages must be aligned to their size. The allocation is made larger by one page and the
// aligned part handed out, with the start of the allocation stored just before it.
void* AllocateAligned(size_t bytes)
{
  char* raw = static_cast<char*>(::operator new(bytes + kLargePageBytes));
  const auto aligned = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + kLargePageBytes - 1) &
                       ~(kLargePageBytes - 1);
  char* data = raw + (aligned - reinterpret_cast<uintptr_t>(raw));
  memcpy(data - sizeof(void*), &raw, sizeof raw);
  return data;
}

void FreeAligned(void* data)
{
  char* raw;
  memcpy(&raw, static_cast<char*>(data) - sizeof(void*), sizeof raw);
  ::operator delete(raw);
}

size_t RoundToLargePages(size_t bytes)
{
  return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

} // namespace

// Chunks after the first are mapped in large pages where the kernel offers them, and mapped at
// once: a large load then takes one page fault per 2 MiB instead of one per 4 KiB, which on a
// virtual machine is a third of the load. The first chunk stays on ordinary pages, so a small
// log costs little memory.
void* AllocateChunk(size_t bytes, bool large)
{
  if (!large)
    return ::operator new(bytes);
  const size_t rounded = RoundToLargePages(bytes);
  void* data = AllocateAligned(rounded);
#ifdef MADV_HUGEPAGE
  madvise(data, rounded, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(data, rounded, MADV_POPULATE_WRITE);
#endif
  return data;
}

void FreeChunk(void* data, bool large)
{
  if (large)
    FreeAligned(data);
  else
    ::operator delete(data);
}

const DataGPS* GPSDataArray::Record(int index) const
{
  if (index < 0 || index >= m_count)
    return nullptr;
  return &m_chunks[index / kChunkRecords][index % kChunkRecords];
}

DataGPS* GPSDataArray::Record(int index)
{
  return const_cast<DataGPS*>(std::as_const(*this).Record(index));
}

// Space is found before the record is stored, so running out of memory leaves the track as
// it was: no record pointing at satellites that were never stored.
void GPSDataArray::Append(const DataGPS& record, std::span<const SatInfo> satellites)
{
  const auto count = static_cast<uint16_t>(std::min<size_t>(satellites.size(), UINT16_MAX));
  const uint32_t frame = count > 0 ? m_satellites.Prepare(satellites.first(count)) : SatelliteStore::kNoFrame;
  DataGPS& stored = AddRecord(record);
  stored.GSV.SatFrame = frame;
  stored.GSV.SatCount = count;
  if (count > 0)
    m_satellites.Commit();
}

void GPSDataArray::AppendKeepingSatellites(const DataGPS& record)
{
  const DataGPS* previous = Record(m_count - 1);
  const GSVBlock kept = previous != nullptr ? previous->GSV : GSVBlock{};
  DataGPS& stored = AddRecord(record);
  stored.GSV.SatFrame = kept.SatFrame;
  stored.GSV.SatCount = kept.SatCount;
}

std::vector<SatInfo> GPSDataArray::Satellites(int index) const
{
  const DataGPS* record = Record(index);
  if (record == nullptr || record->GSV.SatCount == 0)
    return {};
  return m_satellites.List(record->GSV.SatFrame);
}

int GPSDataArray::SatelliteCount(int index) const
{
  const DataGPS* record = Record(index);
  return record != nullptr ? record->GSV.SatCount : 0;
}

DataGPS& GPSDataArray::AddRecord(const DataGPS& record)
{
  if (m_count % kChunkRecords == 0) {
    // Reserved before it joins, so a failed reservation leaves no empty chunk.
    Chunk chunk(ChunkAllocator<DataGPS>{!m_chunks.empty()});
    chunk.reserve(kChunkRecords);
    m_chunks.push_back(std::move(chunk));
  }
  ++m_count;
  return m_chunks.back().emplace_back(record);
}

void GPSDataArray::Clear()
{
  m_chunks.clear();
  m_satellites.Clear();
  m_count = 0;
  m_current = -1;
  m_source.reset();
  m_reference.reset();
  m_referenceTrack = nullptr;
}

const ReferenceDiff* GPSDataArray::ReferenceDiffAt(int index) const
{
  if (!m_reference || index < 0 || static_cast<size_t>(index) >= m_reference->Diffs.size())
    return nullptr;
  const ReferenceDiff& diff = m_reference->Diffs[static_cast<size_t>(index)];
  return diff.Matched ? &diff : nullptr;
}

bool GPSDataArray::IsSourceFile(const char* path) const
{
  struct stat status {};
  return m_source && stat(path, &status) == 0 && *m_source == FileIdentity{status.st_dev, status.st_ino};
}

const FilterSettings& GPSDataArray::Filter() const
{
  static const FilterSettings kDefaults;
  return m_filter != nullptr ? *m_filter : kDefaults;
}

void GPSDataArray::SubscribeChanged(Callback callback)
{
  ChangedSubscribers.push_back(callback);
}

void GPSDataArray::UnsubscribeChanged(Callback callback)
{
  RemoveFirst(ChangedSubscribers, callback);
}

void GPSDataArray::SubscribeSelect(SelectCallback callback)
{
  SelectSubscribers.push_back(callback);
}

void GPSDataArray::UnsubscribeSelect(SelectCallback callback)
{
  RemoveFirst(SelectSubscribers, callback);
}

void GPSDataArray::SubscribeFilter(Callback callback)
{
  FilterSubscribers.push_back(callback);
}

void GPSDataArray::UnsubscribeFilter(Callback callback)
{
  RemoveFirst(FilterSubscribers, callback);
}

void GPSDataArray::SubscribeAppended(AppendedCallback callback)
{
  AppendedSubscribers.push_back(callback);
}

void GPSDataArray::UnsubscribeAppended(AppendedCallback callback)
{
  RemoveFirst(AppendedSubscribers, callback);
}

void GPSDataArray::NotifyChanged()
{
  CallAll(ChangedSubscribers);
}

void GPSDataArray::NotifyFilterChanged()
{
  CallAll(FilterSubscribers);
}

void GPSDataArray::NotifyAppended(int first)
{
  if (first >= 0 && first < m_count)
    CallAll(AppendedSubscribers, first);
}

void GPSDataArray::SelectRecord(int index)
{
  if (index < 0 || index >= m_count)
    return;
  m_current = index;
  CallAll(SelectSubscribers, index);
}
