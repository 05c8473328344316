#include "gps_data_array.h"

#include <algorithm>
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

void GPSDataArray::Append(const DataGPS& record)
{
  if (m_count % kChunkRecords == 0) {
    m_chunks.emplace_back();
    m_chunks.back().reserve(kChunkRecords);
  }
  m_chunks.back().push_back(record);
  ++m_count;
}

void GPSDataArray::Clear()
{
  m_chunks.clear();
  m_count = 0;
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
