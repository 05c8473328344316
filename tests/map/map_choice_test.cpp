// The path window over a map: the choice, the map's projection under the points, and the
// attribution and status drawn on the plot.

#include "map_test_util.h"

#include "views/path_test_util.h"

#include "map/map_choice.h"
#include "map/map_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>

#include <cmath>
#include <numbers>

namespace {

class PathMapTest : public PathFormTest {
protected:
  // Names the loopback source as the path's map before the window opens.
  void UseServerMap(int maxZoom)
  {
    WriteUserSources(settings, {{"Loopback", MapSourceKind::Xyz, server.Template(), {}, 0,
                                 maxZoom, 256, "Test tiles"}});
    settings.WriteString("Path/Map", "Loopback");
  }

  TempFolder cacheFolder;
  ScopedEnv m_cache{"XDG_CACHE_HOME", cacheFolder.Path()};
  ScopedEnv m_offline{"TRACKEL_MAP_OFFLINE", "1"};
  TileServer server;
};

// The textbook slippy-map pixel of a place at a level, apart from the code under test.
QPointF GlobalPixel(double lat, double lon, int zoom)
{
  const double world = 256 * std::ldexp(1.0, zoom);
  const double phi = lat * std::numbers::pi / 180;
  return {(lon + 180) / 360 * world,
          (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * world};
}

// The middle of the dark pixels near a paint-box pixel.
std::optional<QPointF> DarkCentre(const QImage& picture, QPoint near, QPoint pictureOrigin)
{
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int y = near.y() - 8; y <= near.y() + 8; ++y)
    for (int x = near.x() - 8; x <= near.x() + 8; ++x) {
      const QColor c = picture.pixelColor(x - pictureOrigin.x(), y - pictureOrigin.y());
      if (c.isValid() && c.red() < 90 && c.green() < 90 && c.blue() < 90) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  if (count == 0)
    return std::nullopt;
  return QPointF(sumX / count, sumY / count);
}

TEST_F(PathMapTest, TestsStartWithoutAMap)
{
  Append({FixAt(50, 4), FixAt(50.01, 4.01)});
  TPathForm& path = Open();
  EXPECT_EQ(path.cbMap->currentText(), "None");
  EXPECT_EQ(path.Map(), nullptr);
  EXPECT_EQ(path.cbMap->count(), 2); // None and OpenStreetMap
  EXPECT_TRUE(server.requests.empty());
}

// A record lands where the tile marks its place, at z 18 (the source's last level, so the
// view's finer scale enlarges it), at several latitudes.
TEST_F(PathMapTest, PointsLandOnTheirPlaceOnTheMap)
{
  UseServerMap(18);
  // The written plane point of a coordinate of exactly 0 is 0, 0; a metre north stands for 0.
  for (double lat : {1e-5, 45.0, -60.0, 70.0}) {
    SCOPED_TRACE(lat);
    track.Clear();
    const double lon = 7.123456;
    // About 40 m by 180 m on the map's plane at every latitude, as the plot is wide and low.
    const double dlat = 0.00018 * std::cos(lat * std::numbers::pi / 180);
    Append({FixAt(lat - dlat, lon - 0.0008), FixAt(lat, lon), FixAt(lat + dlat, lon + 0.0008)});
    server.marks = {GlobalPixel(lat - dlat, lon - 0.0008, 18), GlobalPixel(lat, lon, 18),
                    GlobalPixel(lat + dlat, lon + 0.0008, 18)};
    form.reset();
    TPathForm& path = Open();
    ASSERT_NE(path.Map(), nullptr);
    path.chDAll->setChecked(false);
    path.chDFiltered->setChecked(false);
    const QRect visible = path.VisibleRect();
    const MapView view = PlotMapView(path.Mapping(), path.VisiblePlot(), 1);
    EXPECT_EQ(ChooseTileLevel(1 / view.PixelsPerMetre, 1, 256, 0, 18).Zoom, 18);
    EXPECT_TRUE(path.Map()->WaitForView(view, 10000));
    const QImage picture = Picture();
    const QPoint origin = visible.intersected(path.PaintBox()->rect()).topLeft();
    // One tile pixel on the screen, plus half a screen pixel for the record's rounding.
    const double tolerance = view.PixelsPerMetre * TileResolution(18, 256) + 0.5;
    for (int record = 0; record < 3; ++record) {
      SCOPED_TRACE(record);
      const PixelPoint at = PixelOf(record);
      const std::optional<QPointF> mark = DarkCentre(picture, {at.X, at.Y}, origin);
      ASSERT_TRUE(mark);
      EXPECT_NEAR(mark->x(), at.X, tolerance);
      EXPECT_NEAR(mark->y(), at.Y, tolerance);
    }
  }
}

// A server that never answers leaves the window painting at once, and logs one line.
TEST_F(PathMapTest, AStalledServerLeavesTheWindowResponsive)
{
  UseServerMap(18);
  server.mode = TileServer::Mode::Stall;
  Append({FixAt(50, 4), FixAt(50.01, 4.01)});
  TPathForm& path = Open();
  ASSERT_NE(path.Map(), nullptr);
  path.Map()->SetTimeout(200);
  for (int repaint = 0; repaint < 5; ++repaint) {
    QElapsedTimer timer;
    timer.start();
    Picture();
    EXPECT_LT(timer.elapsed(), 200);
    QTest::qWait(100);
  }
  EXPECT_FALSE(server.requests.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
             return line.find("Map Loopback: the server did not answer in time") == 0;
           }) == 1;
  }, 5000));
  QTest::qWait(300);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PathMapTest, AttributionAndNoConnectionLineOnThePlot)
{
  settings.WriteString("Path/Map", "OpenStreetMap");
  Append({FixAt(50, 4), FixAt(50.01, 4.01)});
  TPathForm& path = Open();
  ASSERT_NE(path.Map(), nullptr);
  path.Map()->WaitForView(PlotMapView(path.Mapping(), path.VisiblePlot(), 1), 1000);
  EXPECT_EQ(path.Map()->StatusText(), "Map: no connection to tile.openstreetmap.org");
  // Both texts are drawn in black over the white plot, one above the other at its bottom right;
  // the top right corner stays for the colouring's legend.
  const QImage picture = Picture();
  const QRect shown = path.VisibleRect().intersected(path.PaintBox()->rect());
  const QRect plot = path.VisiblePlot().translated(-shown.topLeft());
  auto darkIn = [&](QRect box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (picture.pixelColor(x, y).lightness() < 100)
          return true;
    return false;
  };
  const int line = QFontMetrics(path.PaintBox()->font()).height();
  EXPECT_FALSE(darkIn(QRect(plot.right() - 100, plot.top(), 100, line)));
  EXPECT_TRUE(darkIn(QRect(plot.right() - 100, plot.bottom() - 2 * line + 2, 100, line - 4)));
  EXPECT_TRUE(darkIn(QRect(plot.right() - 100, plot.bottom() - line + 2, 100, line - 4)));
  EXPECT_EQ(path.cbMap->currentText(), "OpenStreetMap");
  // Back to None: the path's own projection again.
  path.cbMap->setCurrentText("None");
  emit path.cbMap->textActivated("None");
  EXPECT_EQ(path.Map(), nullptr);
  path.close();
  EXPECT_EQ(settings.ReadString("Path/Map", ""), "None");
}

} // namespace

namespace {

TEST_F(MapTest, MapsNamedOnACommandLine)
{
  const QString root = QString::fromStdString(folder.Path()) + "tiles";
  QDir().mkpath(root);
  const std::vector<MapSourceSpec> sources = {OpenStreetMapSource()};
  struct Case {
    QString Text;
    QString Name;
    MapSourceKind Kind;
  };
  const Case cases[] = {
      {"none", kNoMap, MapSourceKind::Xyz},
      {"NONE", kNoMap, MapSourceKind::Xyz},
      {"OpenStreetMap", "OpenStreetMap", MapSourceKind::Xyz},
      {"https://tiles.example.org/{z}/{x}/{y}.png", "tiles.example.org", MapSourceKind::Xyz},
      {"/data/island.MBTiles", "island", MapSourceKind::MBTiles},
      {root, "tiles", MapSourceKind::Folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    MapSourceSpec source;
    QString error;
    ASSERT_TRUE(SourceFromText(sources, c.Text, source, error)) << error.toStdString();
    EXPECT_EQ(source.Name, c.Name);
    EXPECT_EQ(source.Kind, c.Kind);
    if (c.Name != kNoMap && c.Name != "OpenStreetMap") {
      EXPECT_EQ(source.Location, c.Text);
    }
  }
  for (const QString bad : {"Unknown map", "ftp://127.0.0.1/{z}/{x}/{y}.png", "https://127.0.0.1/tile.png"}) {
    SCOPED_TRACE(bad.toStdString());
    MapSourceSpec source;
    QString error;
    EXPECT_FALSE(SourceFromText(sources, bad, source, error));
    EXPECT_EQ(error, "No map source, MBTiles file, tile folder or tile URL is named " + bad);
  }
}

} // namespace

namespace {

// Only the name is asked for here: no layer opens, so nothing reaches a server.
TEST_F(MapTest, AFirstPathWindowShowsOpenStreetMapUnlessKeptOffline)
{
  EXPECT_EQ(DefaultPathMap(), "None");
  ScopedEnv online("TRACKEL_MAP_OFFLINE", "0");
  EXPECT_EQ(DefaultPathMap(), "OpenStreetMap");
}

} // namespace
