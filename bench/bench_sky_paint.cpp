// The satellites window's frames at 600 x 400: one record's sky plot and signal bars with 60
// satellites of four systems, dual-band, drawn whole (a picture) and over the kept background (the
// window), and stepping through 1,000 records of a 10^6-record track as playing does: the
// record's scene built from the track and drawn over the background. A frame must cost under
// 5 ms.

#include "gps/gps_data_array.h"
#include "views/sky/sky_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSatellites = 60;
constexpr int kRecords = 1000000;
constexpr int kSatelliteRuns = 1000; // distinct sets of satellites the track cycles through
constexpr int kStepped = 1000;
const QSize kViewSize(600, 400);

std::vector<SatInfo> SkyOf(int seed)
{
  static constexpr uint8_t kSystems[] = {gnssGPS, gnssGLONASS, gnssGalileo, gnssBeiDou};
  std::vector<SatInfo> sats(kSatellites);
  for (int i = 0; i < kSatellites; ++i) {
    SatInfo& sat = sats[static_cast<size_t>(i)];
    sat.System = kSystems[i % 4];
    sat.PRN = static_cast<uint16_t>(1 + i / 4 + (sat.System == gnssGLONASS ? 64 : 0));
    sat.Azimuth = static_cast<uint16_t>((i * 47 + seed) % 360);
    sat.Elevation = static_cast<int8_t>((i * 13 + seed / 10) % 90);
    sat.HasDirection = 1;
    sat.Used = i % 3 != 0;
    sat.SignalCount = 2;
    sat.SignalId = {1, 7, 0};
    sat.SignalSNR = {static_cast<uint8_t>(20 + (i * 7 + seed) % 30), static_cast<uint8_t>(15 + i % 25), 0};
    sat.SNR = std::max(sat.SignalSNR[0], sat.SignalSNR[1]);
  }
  return sats;
}

// 10^6 records ten a second, a new set of 60 satellites every 1,000th record, each of
// the other records sharing the set before it.
GPSDataArray& PlayedTrack()
{
  static const std::unique_ptr<GPSDataArray> track = [] {
    auto built = std::make_unique<GPSDataArray>();
    DataGPS record;
    record.Flags = GPS_GGA | GPS_GSA | GPS_GSV;
    record.GGA.Quality = 1;
    record.GSA.PDOP = 1.2;
    record.GSV.SatsInView = kSatellites;
    for (int i = 0; i < kRecords; ++i) {
      record.Time = 1700000000000 + i * 100;
      if (i % (kRecords / kSatelliteRuns) == 0)
        built->Append(record, SkyOf(i));
      else
        built->AppendKeepingSatellites(record);
    }
    return built;
  }();
  return *track;
}

SkyScene SceneOf(const std::vector<SatInfo>& sats)
{
  SkyScene scene;
  scene.Title = "Record 1 of 1   14-11-2023 22:13:20   Fix F   PDOP 1.20 HDOP 0.00 VDOP 0.00";
  scene.Counts = "Used/in view: 40/60  GPS 10/15  GLONASS 10/15  Galileo 10/15  BeiDou 10/15";
  scene.Satellites = sats;
  return scene;
}

void WholePicture(benchmark::State& state)
{
  const std::vector<SatInfo> sats = SkyOf(0);
  const SkyScene scene = SceneOf(sats);
  const SkyPainter sky(kViewSize, QGuiApplication::font());
  QImage image(kViewSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    sky.Paint(painter, scene);
  }
}
BENCHMARK(WholePicture)->Unit(benchmark::kMillisecond);

void FrameOverBackground(benchmark::State& state)
{
  const std::vector<SatInfo> sats = SkyOf(0);
  const SkyScene scene = SceneOf(sats);
  const SkyPainter sky(kViewSize, QGuiApplication::font());
  QImage background(kViewSize, QImage::Format_RGB32);
  {
    QPainter painter(&background);
    sky.PaintBackground(painter);
  }
  QImage image(kViewSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.drawImage(0, 0, background);
    sky.PaintScene(painter, scene);
  }
}
BENCHMARK(FrameOverBackground)->Unit(benchmark::kMillisecond);

// Each iteration steps through 1,000 records from a different start; "frame" is the wall time
// of one record's frame.
void PlayThousandRecords(benchmark::State& state)
{
  const GPSDataArray& track = PlayedTrack();
  const SkyPainter sky(kViewSize, QGuiApplication::font());
  QImage background(kViewSize, QImage::Format_RGB32);
  {
    QPainter painter(&background);
    sky.PaintBackground(painter);
  }
  QImage image(kViewSize, QImage::Format_RGB32);
  int start = 0;
  for (auto _ : state) {
    for (int i = start; i < start + kStepped; ++i) {
      QPainter painter(&image);
      painter.drawImage(0, 0, background);
      sky.PaintScene(painter, SkySceneOf(track, i));
    }
    start = (start + 97 * kStepped) % (kRecords - kStepped);
  }
  state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kStepped),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlayThousandRecords)->Unit(benchmark::kMillisecond);

} // namespace
