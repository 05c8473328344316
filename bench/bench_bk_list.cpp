// The table window over tracks of 10^2 and 10^6 records: opening it, painting its first page,
// scrolling a page and jumping between the first and the last row, each painted into an image
// of the list's size. The virtual list asks only for the visible cells, so a screen of rows
// costs the same at both sizes.

#include "config/storage_link.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "views/list_form.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kLargeTrack = 1000000;

// The records of a real receiver's log, repeated up to the count.
GPSDataArray& Track(int count)
{
  static std::map<int, std::unique_ptr<GPSDataArray>> tracks;
  std::unique_ptr<GPSDataArray>& track = tracks[count];
  if (!track) {
    static const HStorageLink noSettings;
    GPSDataArray log;
    NmeaLoadPolicy policy(noSettings);
    LoadNMEAFile(policy, log, (std::string(TRACKEL_NMEA_LOG_DIR) + "/telit-he910.log").c_str());
    track = std::make_unique<GPSDataArray>();
    for (int i = 0; i < count && log.Count() > 0; ++i)
      track->Append(*log.Record(i % log.Count()));
  }
  return *track;
}

// A shown table window over the track; the benchmarks paint its list.
class Table {
public:
  explicit Table(int count) : m_form(Track(count), m_settings)
  {
    m_form.show();
    QApplication::processEvents();
    m_image = QImage(m_form.list->viewport()->size(), QImage::Format_RGB32);
  }
  TListForm& Form() { return m_form; }
  void Paint() { m_form.list->viewport()->render(&m_image); }
  int PageRows() const { return m_form.list->viewport()->height() / m_form.list->ItemHeight(); }

private:
  HStorageLink m_settings;
  TListForm m_form;
  QImage m_image;
};

void SetRowCounters(benchmark::State& state, Table& table)
{
  state.counters["records"] = table.Form().list->ItemsCount();
  state.counters["rows"] = table.PageRows();
}

void OpenTable(benchmark::State& state)
{
  Track(int(state.range(0)));
  for (auto _ : state) {
    Table table(int(state.range(0)));
    table.Paint();
  }
}

void PaintFirstPage(benchmark::State& state)
{
  Table table(int(state.range(0)));
  for (auto _ : state)
    table.Paint();
  SetRowCounters(state, table);
}

void ScrollPage(benchmark::State& state)
{
  Table table(int(state.range(0)));
  HBkList& list = *table.Form().list;
  const int page = table.PageRows();
  const int lastTop = list.ItemsCount() - page;
  for (auto _ : state) {
    const int next = list.TopIndex() + page;
    list.SetTopIndex(next > lastTop ? 0 : next);
    table.Paint();
  }
  SetRowCounters(state, table);
}

void JumpFirstLast(benchmark::State& state)
{
  Table table(int(state.range(0)));
  const int last = table.Form().list->ItemsCount() - 1;
  for (auto _ : state) {
    table.Form().SelectRow(table.Form().list->ItemIndex() == last ? 0 : last);
    table.Paint();
  }
  SetRowCounters(state, table);
}

BENCHMARK(OpenTable)->Arg(100)->Arg(kLargeTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintFirstPage)->Arg(100)->Arg(kLargeTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollPage)->Arg(100)->Arg(kLargeTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(JumpFirstLast)->Arg(100)->Arg(kLargeTrack)->Unit(benchmark::kMicrosecond);

} // namespace
