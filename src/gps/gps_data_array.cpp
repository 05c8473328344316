#include "gps_data_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

// Maps a new chunk's pages in one call: a load then fills them without a page fault each,
// which costs a tenth of a large load on a virtual machine. Only chunks after the first: a
// small log fills a fraction of its first. Where the kernel cannot, the pages come one fault
// at a time.
void Populate(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end > start)
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

} // namespace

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
  if (count > 0 && (m_satChunks.empty() || m_satChunks.back().size() + count > kChunkSatellites)) {
    SatChunk chunk;
    chunk.reserve(kChunkSatellites);
    m_satChunks.push_back(std::move(chunk));
    if (m_satChunks.size() > 1)
      Populate(m_satChunks.back().data(), kChunkSatellites * sizeof(SatInfo));
  }
  DataGPS& stored = AddRecord(record);
  stored.GSV.SatFirst = 0;
  stored.GSV.SatCount = count;
  if (count == 0)
    return;
  SatChunk& chunk = m_satChunks.back();
  stored.GSV.SatFirst =
      static_cast<uint32_t>((m_satChunks.size() - 1) * kChunkSatellites + chunk.size());
  chunk.insert(chunk.end(), satellites.begin(), satellites.begin() + count);
}

void GPSDataArray::AppendKeepingSatellites(const DataGPS& record)
{
  const DataGPS* previous = Record(m_count - 1);
  const GSVBlock kept = previous != nullptr ? previous->GSV : GSVBlock{};
  DataGPS& stored = AddRecord(record);
  stored.GSV.SatFirst = kept.SatFirst;
  stored.GSV.SatCount = kept.SatCount;
}

std::span<const SatInfo> GPSDataArray::Satellites(int index) const
{
  const DataGPS* record = Record(index);
  if (record == nullptr || record->GSV.SatCount == 0)
    return {};
  const SatChunk& chunk = m_satChunks[record->GSV.SatFirst / kChunkSatellites];
  return std::span(chunk).subspan(record->GSV.SatFirst % kChunkSatellites, record->GSV.SatCount);
}

DataGPS& GPSDataArray::AddRecord(const DataGPS& record)
{
  if (m_count % kChunkRecords == 0) {
    Chunk chunk; // reserved before it joins, so a failed reservation leaves no empty chunk
    chunk.reserve(kChunkRecords);
    m_chunks.push_back(std::move(chunk));
    if (m_chunks.size() > 1)
      Populate(m_chunks.back().data(), kChunkRecords * sizeof(DataGPS));
  }
  ++m_count;
  return m_chunks.back().emplace_back(record);
}

void GPSDataArray::Clear()
{
  m_chunks.clear();
  m_satChunks.clear();
  m_count = 0;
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

void GPSDataArray::NotifyChanged()
{
  CallAll(ChangedSubscribers);
}

void GPSDataArray::NotifyFilterChanged()
{
  CallAll(FilterSubscribers);
}

void GPSDataArray::SelectRecord(int index)
{
  if (index >= 0 && index < m_count)
    CallAll(SelectSubscribers, index);
}
