/*
 * Tests MapLayer against the loopback tile server through MapTest: which tiles a view asks for and
 * with which headers, reuse from the disk cache, revalidation of expired tiles under an injected
 * clock, the connection limit, single log lines for failures, timeouts, offline sources, clearing
 * the cache and URL templates. Each layer's source is named after its test, so its cache folder
 * and log lines are its own. WaitForView returns false when tiles stay missing, and Painted draws
 * whatever the layer has over a white image.
 */
#include "map_test_util.h"

#include "gps/tile_cache_rules.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

// Builds the request paths of the square of tiles first..last in both x and y, sorted for
// comparison with server.Paths().
std::vector<QString> PathsOf(int z, int first, int last)
{
  std::vector<QString> paths;
  for (int x = first; x <= last; ++x)
    for (int y = first; y <= last; ++y)
      paths.push_back(QStringLiteral("/%1/%2/%3.png").arg(z).arg(x).arg(y));
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST_F(MapTest, AsksForTheViewAndOneAroundAsTrackel)
{
  auto layer = OpenLayer(ServerSource());
  const MapView view = TilesView(5, 10, 11);
  EXPECT_TRUE(layer->WaitForView(view, 5000));
  // The view shows tiles 10 and 11 each way; one tile around adds 9 and 12, 4 by 4 = 16 requests.
  EXPECT_EQ(server.Paths(), PathsOf(5, 9, 12));
  for (const ServedRequest& request : server.requests) {
    // The program and its version, then its web address in brackets.
    const QByteArray agent = request.Headers.at("user-agent");
    // TRACKEL_VERSION joins the surrounding string literals at compile time.
    EXPECT_TRUE(agent.startsWith("Trackel/" TRACKEL_VERSION " (+https://") && agent.endsWith("/)"))
        << agent.toStdString();
    for (const auto& [name, value] : request.Headers)
      EXPECT_FALSE(value.contains("no-cache")) << name.toStdString();
  }
  // Tile (5, 10, 10) lies at the image's corner, (5, 11, 11) past it.
  const QImage image = Painted(*layer, view, QSize(512, 512));
  // The server colours each tile from its key as (10 * z, x, y), so (5, 10, 10) shows as 50, 10,
  // 10.
  EXPECT_EQ(image.pixelColor(3, 3), QColor(50, 10, 10));
  // Pixel 300 falls in the second 256-pixel tile along both axes.
  EXPECT_EQ(image.pixelColor(300, 300), QColor(50, 11, 11));
}

TEST_F(MapTest, ASecondViewComesFromTheDiskCache)
{
  const MapView view = TilesView(6, 20, 20);
  EXPECT_TRUE(OpenLayer(ServerSource())->WaitForView(view, 5000));
  const size_t asked = server.requests.size();
  // One tile in view plus one around is a 3 by 3 block.
  EXPECT_EQ(asked, 9u);
  auto again = OpenLayer(ServerSource());
  EXPECT_TRUE(again->WaitForView(view, 5000));
  // The second layer shares the source name and so the cache folder, and asks for nothing.
  EXPECT_EQ(server.requests.size(), asked);
  EXPECT_EQ(Painted(*again, view, QSize(256, 256)).pixelColor(5, 5), QColor(60, 20, 20));
}

TEST_F(MapTest, AnExpiredTileIsShownAndRevalidated)
{
  // The layer's clock reads now, so advancing it ages cached tiles without waiting.
  int64_t now = QDateTime::currentSecsSinceEpoch();
  const MapView view = TilesView(6, 20, 20);
  EXPECT_TRUE(OpenLayer(ServerSource(), &now)->WaitForView(view, 5000));
  ASSERT_EQ(server.requests.size(), 9u);
  // A day's max-age is kept a week; past it the tile is drawn from the disk while the server,
  // asked again with the tile's validators, has not answered yet.
  now += kMinTileLifetime + 60;
  server.mode = TileServer::Mode::Stall;
  {
    auto later = OpenLayer(ServerSource(), &now);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Painted(*later, view, QSize(256, 256)).pixelColor(5, 5) == QColor(60, 20, 20); },
        5000));
    // With the server stalled only two revalidations go out, the most the layer keeps outstanding
    // to one server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 11; }, 5000));
    // if-none-match carries the tile's stored ETag, letting the server answer "not modified".
    for (size_t i = 9; i < server.requests.size(); ++i)
      EXPECT_TRUE(server.requests[i].Headers.count("if-none-match")) << server.requests[i].Path.toStdString();
  }
  // Answered "not modified", the tiles are kept for another week.
  server.mode = TileServer::Mode::Tiles;
  const size_t before = server.requests.size();
  EXPECT_TRUE(OpenLayer(ServerSource(), &now)->WaitForView(view, 5000));
  // Each of the nine tiles is revalidated once; a second opening an hour later needs no request,
  // as the renewed expiry still holds.
  EXPECT_EQ(server.requests.size(), before + 9);
  now += 3600;
  EXPECT_TRUE(OpenLayer(ServerSource(), &now)->WaitForView(view, 5000));
  EXPECT_EQ(server.requests.size(), before + 9);
}

TEST_F(MapTest, TwoConnectionsToAServerAtMost)
{
  // The delay keeps requests overlapping so the connection limit shows in mostOutstanding.
  server.delayMs = 30;
  EXPECT_TRUE(OpenLayer(ServerSource())->WaitForView(TilesView(5, 10, 11), 10000));
  EXPECT_EQ(server.requests.size(), 16u);
  EXPECT_EQ(server.mostOutstanding, 2);
  EXPECT_LE(server.connections, 2);
}

TEST_F(MapTest, MissingTilesStayEmptyAndAreLoggedOnce)
{
  server.mode = TileServer::Mode::NotFound;
  auto layer = OpenLayer(ServerSource());
  const MapView view = TilesView(5, 10, 11);
  EXPECT_FALSE(layer->WaitForView(view, 5000));
  EXPECT_EQ(server.requests.size(), 16u);
  // Missing tiles leave Painted's white fill untouched.
  EXPECT_EQ(Painted(*layer, view, QSize(512, 512)).pixelColor(100, 100), QColor(Qt::white));
  EXPECT_EQ(LogLinesWith("Map MissingTilesStayEmptyAndAreLoggedOnce: a tile was not found"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
  // Failed tiles wait before they are asked again.
  Painted(*layer, view, QSize(512, 512));
  // A second paint right after asks for nothing, as failed tiles wait before being asked again.
  EXPECT_EQ(server.requests.size(), 16u);
}

TEST_F(MapTest, AStalledServerTimesOutWithoutBlocking)
{
  server.mode = TileServer::Mode::Stall;
  auto layer = OpenLayer(ServerSource());
  layer->SetTimeout(200);
  const MapView view = TilesView(6, 20, 20);
  QElapsedTimer timer;
  timer.start();
  Painted(*layer, view, QSize(256, 256));
  // Painting with a stalled server returns within 100 ms rather than waiting for tiles.
  EXPECT_LT(timer.elapsed(), 100);
  EXPECT_FALSE(layer->WaitForView(view, 8000));
  EXPECT_EQ(server.requests.size(), 9u);
  EXPECT_EQ(LogLinesWith("the server did not answer in time"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(MapTest, OfflineOnlineSourcesReachNoServer)
{
  // OpenStreetMap's address under a name of the test's own, whose log line is the test's.
  MapSourceSpec source = OpenStreetMapSource();
  // The name comes from ServerSource, so the log line carries the test's name; MapTest keeps the
  // source offline.
  source.Name = ServerSource().Name;
  auto layer = OpenLayer(source);
  EXPECT_FALSE(layer->WaitForView(TilesView(5, 10, 10), 1000));
  EXPECT_EQ(layer->StatusText(), "Map: no connection to tile.openstreetmap.org");
  EXPECT_EQ(LogLinesWith("Map OfflineOnlineSourcesReachNoServer: no connection at "
                         "tile.openstreetmap.org (TRACKEL_MAP_OFFLINE is set)"),
            1);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(MapTest, ClearingTheCacheAsksAgain)
{
  const MapView view = TilesView(6, 20, 20);
  auto layer = OpenLayer(ServerSource());
  EXPECT_TRUE(layer->WaitForView(view, 5000));
  layer->ClearCache();
  EXPECT_TRUE(OpenLayer(ServerSource())->WaitForView(view, 5000));
  // Clearing the disk cache makes the second layer fetch all nine tiles again, 9 + 9 = 18.
  EXPECT_EQ(server.requests.size(), 18u);
}

} // namespace

namespace {

TEST(TileUrl, TemplatesTakeTheTileAndALetterForS)
{
  MapSourceSpec source = OpenStreetMapSource();
  source.Location = "http://127.0.0.1:8080/{z}/{x}/{y}.png";
  EXPECT_EQ(TileUrl(source, 18, 134000, 90000), "http://127.0.0.1:8080/18/134000/90000.png");
  source.Location = "http://127.0.0.1/{s}/{z}/{x}/{y}@2x.jpg";
  source.Subdomains = "abc";
  // The three cases fit the letter at (x + y) mod 3 of "abc": 1 gives b, 2 gives c, 3 wraps to a.
  EXPECT_EQ(TileUrl(source, 3, 1, 0), "http://127.0.0.1/b/3/1/0@2x.jpg");
  EXPECT_EQ(TileUrl(source, 3, 1, 1), "http://127.0.0.1/c/3/1/1@2x.jpg");
  EXPECT_EQ(TileUrl(source, 3, 2, 1), "http://127.0.0.1/a/3/2/1@2x.jpg");
}

} // namespace
