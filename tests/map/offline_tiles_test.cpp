/*
 * Checks the two offline tile sources: an MBTiles SQLite file and a folder of z/x/y image files.
 * Each test first writes its data as real image bytes from TileImageBytes, under the fixture's
 * folder. It then reads raw tiles back through OpenMBTiles or OpenTileFolder. Finally it opens a
 * map layer on the same data and paints it to check the colours on screen. The MBTiles tests cover
 * the flip from TMS rows counted from the south, the metadata read into MBTilesInfo, and the
 * errors for vector tiles, a damaged file and a missing file.
 */
#include "map_test_util.h"

#include "map/offline_tiles.h"

#include <QBuffer>
#include <QDir>

#include <sqlite3.h>

#include <fstream>

namespace {

// Encodes a 256 by 256 image of one colour in the given Qt image format, so tiles hold real
// decodable bytes; comparing these bytes with what a source hands back shows it passes tiles
// through unchanged.
QByteArray TileImageBytes(QColor colour, const char* format)
{
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// An MBTiles file as tile tools write it: metadata rows and tiles in TMS rows.
void WriteMBTiles(const std::string& path, const char* format,
                  const std::vector<std::pair<TileKey, QByteArray>>& tiles)
{
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The format value is spliced into the SQL, so the refusal test can write pbf; the name, bounds,
  // zoom range 2 to 3 and attribution are what the tests read back from MBTilesInfo and the layer.
  const std::string metadata =
      std::string("CREATE TABLE metadata (name TEXT, value TEXT);"
                  "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
                  "tile_data BLOB);"
                  "INSERT INTO metadata VALUES ('name', 'Test island'), ('format', '") +
      format +
      "'), ('bounds', '-1,-1,1,1'), ('minzoom', '2'), ('maxzoom', '3'),"
      "('attribution', 'Island survey');";
  ASSERT_EQ(sqlite3_exec(db, metadata.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr);
  for (const auto& [tile, bytes] : tiles) {
    // The statement is prepared once and reset before each row's new bindings.
    sqlite3_reset(insert);
    sqlite3_bind_int(insert, 1, tile.Z);
    sqlite3_bind_int(insert, 2, tile.X);
    // The row is stored as given, so callers pass TMS rows counted from the south.
    sqlite3_bind_int(insert, 3, tile.Y);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes during the bind.
    sqlite3_bind_blob(insert, 4, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

TEST_F(MapTest, MBTilesRowsCountFromTheSouth)
{
  const std::string path = folder.File("island.mbtiles");
  // TMS row 2 of level 2 is row 1 from the north.
  const QByteArray red = TileImageBytes(Qt::red, "PNG");
  const QByteArray blue = TileImageBytes(Qt::blue, "JPG");
  // Level 2 has four rows, so TMS row r is row 3 - r from the north: red at TMS 2 should come back
  // at y 1, blue at TMS 0 at y 3. The blue tile is JPEG although the metadata says png.
  WriteMBTiles(path, "png", {{{2, 1, 2}, red}, {{2, 2, 0}, blue}});
  MBTilesInfo info;
  QString error;
  auto tiles = OpenMBTiles(QString::fromStdString(path), info, error);
  ASSERT_TRUE(tiles) << error.toStdString();
  EXPECT_EQ(tiles->TileBytes({2, 1, 1}), red);
  EXPECT_EQ(tiles->TileBytes({2, 2, 3}), blue);
  // Asking for the stored row number itself finds nothing, which shows the reader flips rows
  // rather than passing them through.
  EXPECT_TRUE(tiles->TileBytes({2, 1, 2}).isEmpty());
  EXPECT_EQ(info.Name, "Test island");
  EXPECT_EQ(info.Bounds, "-1,-1,1,1");
  EXPECT_EQ(info.Attribution, "Island survey");
  EXPECT_EQ(info.MinZoom, 2);
  EXPECT_EQ(info.MaxZoom, 3);

  // The layer takes its levels and attribution, and draws both kinds of image.
  auto layer = OpenLayer({"Island", MapSourceKind::MBTiles, QString::fromStdString(path), {}, 0,
                          19, 256, {}});
  EXPECT_EQ(layer->Source().Attribution, "Island survey");
  EXPECT_EQ(layer->Source().MaxZoom, 3);
  EXPECT_FALSE(layer->WaitForView(TilesView(2, 1, 1), 5000)); // the tiles around are not there
  // Both a corner pixel and the centre are red, so the red tile fills the whole 256 by 256 view.
  const QImage image = Painted(*layer, TilesView(2, 1, 1), QSize(256, 256));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(128, 128), QColor(Qt::red));
}

TEST_F(MapTest, MBTilesThatCannotBeDrawnAreRefused)
{
  const std::string vector = folder.File("roads.mbtiles");
  WriteMBTiles(vector, "pbf", {});
  const std::string damaged = folder.File("damaged.mbtiles");
  // The text opens like the SQLite header but is no database, so the open fails on reading rather
  // than on a missing file.
  std::ofstream(damaged) << "SQLite format 3 but not really, only some text";
  const std::string missing = folder.File("missing.mbtiles");
  struct Case {
    std::string Path;
    QString Error;
  };
  // Each message starts with the path as given, so the expected text is built from it.
  const Case cases[] = {
      {vector, QString::fromStdString(vector) +
                   " holds vector tiles (pbf); only PNG and JPEG tiles can be drawn"},
      {damaged, QString::fromStdString(damaged) + " is not a readable MBTiles file"},
      {missing, QString::fromStdString(missing) + " does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    QString error;
    // Open returns an empty result and fills error in each case.
    EXPECT_FALSE(MapLayer::Open({"Bad", MapSourceKind::MBTiles, QString::fromStdString(c.Path),
                                 {}, 0, 19, 256, {}},
                                error));
    EXPECT_EQ(error, c.Error);
  }
}

TEST_F(MapTest, TileFolderOfPngAndJpeg)
{
  const QString root = QString::fromStdString(folder.File("tiles"));
  // Tiles sit at root/z/x/y with their own extension; x 4 and x 5 share row 4, and nothing is at y
  // 5.
  QDir().mkpath(root + "/3/4");
  QDir().mkpath(root + "/3/5");
  const QByteArray png = TileImageBytes(Qt::green, "PNG");
  const QByteArray jpg = TileImageBytes(Qt::yellow, "JPG");
  {
    // The files close at the end of this block, so their bytes are on disk before the folder is
    // read.
    QFile file(root + "/3/4/4.png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    QFile other(root + "/3/5/4.jpg");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(jpg);
  }
  QString error;
  auto tiles = OpenTileFolder(root, error);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->TileBytes({3, 4, 4}), png);
  EXPECT_EQ(tiles->TileBytes({3, 5, 4}), jpg);
  EXPECT_TRUE(tiles->TileBytes({3, 4, 5}).isEmpty());
  EXPECT_FALSE(OpenTileFolder(root + "/none", error));
  // Unlike the MBTiles message, this one names the tile folder.
  EXPECT_EQ(error, "The tile folder " + root + "/none does not exist");

  auto layer = OpenLayer({"Folder", MapSourceKind::Folder, root, {}, 0, 19, 256, {}});
  layer->WaitForView(TilesView(3, 4, 5), 5000);
  // The 512 by 512 view spans four tiles: the checks read x 4 y 4 at upper left, x 5 y 4 at upper
  // right and x 4 y 5 at lower left.
  const QImage image = Painted(*layer, TilesView(3, 4, 5), QSize(512, 512));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::green));
  const QColor yellow = image.pixelColor(300, 10); // near yellow, as JPEG keeps it
  EXPECT_GT(yellow.red(), 240);
  EXPECT_GT(yellow.green(), 240);
  EXPECT_LT(yellow.blue(), 30);
  EXPECT_EQ(image.pixelColor(10, 300), QColor(Qt::white)); // (3, 4, 5) is not there
}

} // namespace
