#include "map_test_util.h"

#include "map/disk_tile_cache.h"

#include <QFile>

namespace {

CachedTile TileOf(int bytes, int64_t expiry)
{
  return {QByteArray(bytes, 'x'), expiry, "\"tag\"", "Sun, 06 Nov 1994 08:49:37 GMT"};
}

TEST_F(MapTest, TilesComeBackWithTheirExpiryAndValidators)
{
  DiskTileCache cache("Some map/with odd:name", kDefaultTileCacheBytes);
  cache.Write({3, 1, 2}, TileOf(100, 5000), 1000);
  const std::optional<CachedTile> tile = cache.Read({3, 1, 2}, 1100);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->Bytes, QByteArray(100, 'x'));
  EXPECT_EQ(tile->Expiry, 5000);
  EXPECT_EQ(tile->ETag, "\"tag\"");
  EXPECT_EQ(tile->LastModified, "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_TRUE(QFile::exists(TileCacheRoot() + "/Some_map_with_odd_name/3/1/2.tile"));
  EXPECT_TRUE(TileCacheRoot().startsWith(QString::fromStdString(folder.Path())));
  cache.Renew({3, 1, 2}, 9000, 1200);
  EXPECT_EQ(cache.Read({3, 1, 2}, 1300)->Expiry, 9000);
  EXPECT_FALSE(cache.Read({3, 1, 3}, 1300));
}

// Past the cap the least recently used tiles leave, down to nine tenths of the cap; reading
// counts as use.
TEST_F(MapTest, AFullCacheDropsTheLeastRecentlyUsed)
{
  // Each tile takes 1000 bytes and its meta file 38: three fit in 3300, two in its 2970.
  DiskTileCache cache("Capped", 3300);
  cache.Write({5, 0, 0}, TileOf(1000, 1), 1000);
  cache.Write({5, 0, 1}, TileOf(1000, 1), 2000);
  cache.Write({5, 0, 2}, TileOf(1000, 1), 3000);
  EXPECT_TRUE(cache.Read({5, 0, 0}, 4000)); // now the most recently used
  cache.Write({5, 0, 3}, TileOf(1000, 1), 5000);
  EXPECT_TRUE(cache.Read({5, 0, 0}, 6000));
  EXPECT_FALSE(cache.Read({5, 0, 1}, 6000));
  EXPECT_FALSE(cache.Read({5, 0, 2}, 6000));
  EXPECT_TRUE(cache.Read({5, 0, 3}, 6000));
  ClearTileCache();
  EXPECT_FALSE(cache.Read({5, 0, 0}, 7000));
}

} // namespace
