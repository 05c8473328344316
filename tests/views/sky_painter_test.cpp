// The sky plot and signal bars, read back from the pixels they paint.

#include "gps/nmea_test_util.h"

#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "views/sky/sky_painter.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

SatInfo Satellite(uint8_t system, uint16_t prn, int azimuth, int elevation, int snr, bool used)
{
  // Each satellite has a direction and a single signal whose SNR equals the satellite's, so it
  // gives one bar of that height.
  SatInfo sat;
  sat.System = system;
  sat.PRN = prn;
  sat.Azimuth = static_cast<uint16_t>(azimuth);
  sat.Elevation = static_cast<int8_t>(elevation);
  sat.HasDirection = 1;
  sat.SNR = static_cast<uint8_t>(snr);
  sat.Used = used ? 1 : 0;
  sat.SignalCount = 1;
  sat.SignalId[0] = 1;
  sat.SignalSNR[0] = sat.SNR;
  return sat;
}

SkyScene SceneOf(const std::vector<SatInfo>& satellites)
{
  SkyScene scene;
  // A title and no message make the painter draw the plot rather than a notice.
  scene.Title = "title";
  scene.Satellites = satellites;
  return scene;
}

// Whether the pixel is the colour, or an antialiased step towards it (on white).
bool NearColor(QColor pixel, QColor color)
{
  // Manhattan distance over red, green and blue: (30,30,240) against pure blue is 30+30+15=75,
  // under 90, so it counts as near.
  const int distance = std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                       std::abs(pixel.blue() - color.blue());
  return distance < 90;
}

// The share of the pixels within radius of the point that have (about, when near) the colour.
double ColorShare(const QImage& image, QPointF center, double radius, QColor color, bool near = false)
{
  int inside = 0;
  int matching = 0;
  // Scans the square around the circle and keeps the pixels whose centres, at +0.5, lie within the
  // radius; pixels outside the image are neither inside nor matching.
  for (int y = static_cast<int>(center.y() - radius); y <= center.y() + radius; ++y) {
    for (int x = static_cast<int>(center.x() - radius); x <= center.x() + radius; ++x) {
      if (std::hypot(x + 0.5 - center.x(), y + 0.5 - center.y()) > radius || !image.valid(x, y))
        continue;
      ++inside;
      matching += near ? NearColor(image.pixelColor(x, y), color) : image.pixelColor(x, y) == color;
    }
  }
  // With no pixel inside, such as radius 0 about a pixel corner, the share is 0 rather than a
  // division by zero.
  return inside > 0 ? static_cast<double>(matching) / inside : 0;
}

int CountColor(const QImage& image, QRect area, QColor color)
{
  int count = 0;
  // Both edges of the area are included, as QRect's bottom and right are.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      count += image.pixelColor(x, y) == color;
  return count;
}

// The height of the run of the colour that ends at the chart's bottom, per column that has one.
std::vector<int> BarHeights(const QImage& image, const SkyPainter& sky, QColor color)
{
  std::vector<int> heights;
  const QRect bars = sky.BarsRect();
  // The last row inside BarsRect, the chart's baseline.
  const int bottom = bars.top() + bars.height() - 1;
  for (int x = bars.left(); x <= bars.right(); ++x) {
    int y = bottom;
    // Walks up from the baseline while the pixel keeps the colour, at most to one row above the
    // chart.
    while (y >= bars.top() - 1 && image.pixelColor(x, y) == color)
      --y;
    // A column whose baseline pixel lacks the colour gives no entry; a run of 30 rows gives y at
    // bottom minus 30 and a height of 30.
    if (y < bottom)
      heights.push_back(bottom - y);
  }
  return heights;
}

class SkyPainterTest : public testing::Test {
protected:
  // A fixed size keeps the plot geometry the same on every machine.
  SkyPainter sky{QSize(600, 400), QGuiApplication::font()};
  const QColor gps = SkyPainter::SystemColor(gnssGPS);
  const QColor galileo = SkyPainter::SystemColor(gnssGalileo);
};

TEST_F(SkyPainterTest, AzimuthAndElevationPlaceTheSatellite)
{
  const QRectF plot = sky.PlotRect();
  // Azimuth 90 is east, on the plot's right edge; elevation 0 is the rim and 90 the centre.
  const QPointF east = sky.SkyPoint(90, 0);
  EXPECT_NEAR(east.x(), plot.right(), 0.01);
  EXPECT_NEAR(east.y(), plot.center().y(), 0.01);
  const QPointF zenith = sky.SkyPoint(200, 90);
  EXPECT_NEAR(zenith.x(), plot.center().x(), 0.01);
  EXPECT_NEAR(zenith.y(), plot.center().y(), 0.01);
  const QPointF north30 = sky.SkyPoint(0, 30);
  // At 30 degrees a point lies (90-30)/90 of the radius from the centre: two thirds of half the
  // height, which is a third of it.
  EXPECT_NEAR(north30.y(), plot.center().y() - plot.height() / 3, 0.01);
  EXPECT_EQ(sky.SkyPoint(180, -5), sky.SkyPoint(180, 0)); // below the horizon: on it
}

TEST_F(SkyPainterTest, UsedSatelliteIsAFilledDiscAndAnUnusedOneHollow)
{
  const std::vector<SatInfo> sats = {Satellite(gnssGPS, 1, 90, 0, 40, true),
                                     Satellite(gnssGalileo, 2, 0, 90, 40, false)};
  const QImage image = sky.Picture(SceneOf(sats));
  const double disc = sky.DiscRadius();
  // The east edge holds the used GPS disc; the west edge nothing of it.
  EXPECT_GT(ColorShare(image, sky.SkyPoint(90, 0), disc - 2, gps), 0.5);
  EXPECT_EQ(ColorShare(image, sky.SkyPoint(270, 0), disc, gps), 0);
  // The zenith holds the unused Galileo disc: its ring in the colour, its inside mostly not.
  const QPointF zenith = sky.SkyPoint(0, 90);
  // Near colours are used here, so antialiased ring pixels count as ring.
  EXPECT_LT(ColorShare(image, zenith, disc - 3, galileo, true), 0.3);
  // A share times the radius squared is the coloured area divided by pi, so the difference is the
  // coloured area between radii disc-3 and disc+1.
  const double ring = ColorShare(image, zenith, disc + 1, galileo, true) * std::pow(disc + 1, 2) -
                      ColorShare(image, zenith, disc - 3, galileo, true) * std::pow(disc - 3, 2);
  EXPECT_GT(ring, disc * 2); // in units of pi: a ring about two pixels wide
}

TEST_F(SkyPainterTest, BarHeightIsTheSNROnASixtyDecibelScale)
{
  const std::vector<SatInfo> sats = {Satellite(gnssGPS, 1, 10, 10, 30, true),
                                     Satellite(gnssGPS, 2, 20, 20, 45, true)};
  const QImage image = sky.Picture(SceneOf(sats));
  const std::vector<int> heights = BarHeights(image, sky, gps);
  ASSERT_FALSE(heights.empty());
  const double chart = sky.BarsRect().height();
  const auto [lowest, highest] = std::ranges::minmax(heights);
  // The chart spans 60 dB: 30 dB fills half its height and 45 dB three quarters, within a pixel
  // and a half.
  EXPECT_NEAR(lowest, chart * 30 / 60, 1.5);
  EXPECT_NEAR(highest, chart * 45 / 60, 1.5);
}

TEST_F(SkyPainterTest, DualBandSatelliteHasABarPerSignal)
{
  SatInfo sat = Satellite(gnssGPS, 1, 10, 10, 45, true);
  sat.SignalCount = 2;
  sat.SignalId = {1, 6, 0};
  // Two signals of one satellite, with ids 1 and 6, at 45 and 30 dB.
  sat.SignalSNR = {45, 30, 0};
  const std::vector<SatInfo> sats = {sat};
  const std::vector<int> heights = BarHeights(sky.Picture(SceneOf(sats)), sky, gps);
  const double chart = sky.BarsRect().height();
  const auto near = [&](int snr) {
    return std::ranges::count_if(heights, [&](int h) { return std::abs(h - chart * snr / 60) <= 1.5; });
  };
  // Equal counts mean the two bars are equally wide, and adding up to every measured column means
  // no column has another height.
  EXPECT_GT(near(45), 3);
  EXPECT_EQ(near(30), near(45)); // side by side, equally wide
  EXPECT_EQ(near(30) + near(45), std::ssize(heights));
}

TEST_F(SkyPainterTest, UnusedSatellitesBarIsOutlined)
{
  const std::vector<SatInfo> sats = {Satellite(gnssGalileo, 5, 10, 10, 45, false)};
  const QImage image = sky.Picture(SceneOf(sats));
  const QRect bars = sky.BarsRect();
  // The row at the 20 dB level crosses the 45 dB bar below its top.
  const int middle = static_cast<int>(sky.BarTop(20));
  int edges = 0;
  int filled = 0;
  for (int x = bars.left(); x <= bars.right(); ++x) {
    const bool colored = image.pixelColor(x, middle) == galileo;
    filled += colored;
    // A coloured pixel whose right neighbour lacks the colour ends a run; two runs of one pixel
    // each are the two sides of an outline.
    edges += colored && image.pixelColor(x + 1, middle) != galileo;
  }
  EXPECT_EQ(edges, 2); // the left and right sides, nothing between them
  EXPECT_EQ(filled, 2);
}

TEST_F(SkyPainterTest, LegendShowsEveryConstellationsColour)
{
  const std::vector<SatInfo> sats = {Satellite(gnssGPS, 1, 10, 10, 30, true)};
  const QImage image = sky.Picture(SceneOf(sats));
  // Every system's colour appears in the legend, even for systems absent from the scene.
  for (uint8_t system : {gnssGPS, gnssGLONASS, gnssGalileo, gnssBeiDou, gnssQZSS, gnssNavIC, gnssSBAS}) {
    SCOPED_TRACE(GnssSystemName(system));
    EXPECT_GT(CountColor(image, sky.LegendRect(), SkyPainter::SystemColor(system)), 10);
  }
  // SBAS is drawn in the colour for unknown systems.
  EXPECT_EQ(SkyPainter::SystemColor(gnssSBAS), SkyPainter::SystemColor(gnssUnknown)); // "other"
  EXPECT_NE(SkyPainter::SystemColor(gnssGPS), SkyPainter::SystemColor(gnssGLONASS));
}

TEST_F(SkyPainterTest, EmptySceneShowsItsMessageInsteadOfAPlot)
{
  SkyScene scene;
  scene.Title = "title";
  scene.Message = "No satellites in this record";
  const QImage image = sky.Picture(scene);
  const QImage plotted = sky.Picture(SceneOf({Satellite(gnssGPS, 1, 10, 10, 30, true)}));
  const QColor grid(0xB4, 0xB4, 0xB4);
  const QRect whole = image.rect();
  // No grid, no legend: only the header and the message.
  EXPECT_GT(CountColor(plotted, whole, grid), 10);
  EXPECT_EQ(CountColor(image, whole, grid), 0);
  EXPECT_EQ(CountColor(image, sky.LegendRect(), SkyPainter::SystemColor(gnssGPS)), 0);
  // The part from the plot's top down to the bottom, where the message is drawn; not all white
  // means text is there.
  const QRect body(0, static_cast<int>(sky.PlotRect().top()), image.width(),
                   image.height() - static_cast<int>(sky.PlotRect().top()));
  EXPECT_LT(CountColor(image, body, QColor(Qt::white)), body.width() * body.height());
}

class SkySceneTest : public testing::Test {
protected:
  // The filter's verdict in the header needs plane positions, as in the program.
  void SetUp() override
  {
    nmea_test::SetZone("UTC");
    GeoEngineInitialize();
  }
  GPSDataArray track;
};

TEST_F(SkySceneTest, HeaderTellsRecordTimeFixCountsDopAndFilter)
{
  // The last field of each GNGSA gives its system: 05 and 07 are used as GPS and 70 as GLONASS,
  // while 72 is only in view.
  nmea_test::BuildTrack(track, {"GNGGA,120000,4807.038,N,01131.000,E,1,03,0.9,545.4,M,,M,,",
                                "GNGSA,A,3,05,07,,,,,,,,,,,1.5,0.9,1.2,1",
                                "GNGSA,A,3,70,,,,,,,,,,,,1.5,0.9,1.2,2",
                                "GPGSV,1,1,02,05,40,100,30,07,50,200,41",
                                "GLGSV,1,1,02,70,20,300,35,72,25,310,33",
                                "GNRMC,120000,A,4807.038,N,01131.000,E,0.0,,010124,,,A"});
  ASSERT_EQ(track.Count(), 1);
  const SkyScene scene = SkySceneOf(track, 0);
  EXPECT_EQ(scene.Title,
            "Record 1 of 1   01-01-2024 12:00:00 UTC   Fix F   PDOP 1.50 HDOP 0.90 VDOP "
            "1.20   Filter: good");
  // Three used of four in view: GPS uses both of its two, GLONASS one of its two.
  EXPECT_EQ(scene.Counts, "Used/in view: 3/4  GPS 2/2  GLONASS 1/2");
  EXPECT_TRUE(scene.HasPlot());
  EXPECT_EQ(scene.Satellites.size(), 4u);
}

TEST_F(SkySceneTest, WithoutRecordOrSatellitesItSaysSo)
{
  EXPECT_EQ(SkySceneOf(track, 0).Message, "No track loaded");
  nmea_test::BuildTrack(track, {"GPGGA,120000,4807.038,N,01131.000,E,1,03,0.9,545.4,M,,M,,",
                                "GPGSA,A,1,,,,,,,,,,,,,,,"});
  // Index 1 is past the only record; record 0 has a GSA without a fix and so no satellites.
  EXPECT_EQ(SkySceneOf(track, 1).Message, "No record");
  const SkyScene scene = SkySceneOf(track, 0);
  EXPECT_EQ(scene.Message, "No satellites in this record");
  EXPECT_FALSE(scene.HasPlot());
  EXPECT_NE(scene.Title.find("Record 1 of 1"), std::string::npos);
  EXPECT_EQ(scene.Title.find("DOP"), std::string::npos); // a GSA without a fix gives none
}

} // namespace
