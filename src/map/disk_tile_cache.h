#pragma once
// Fetched tiles on disk, under $XDG_CACHE_HOME/trackel/tiles (~/.cache when unset), one folder
// per source: SOURCE/z/x/y.tile with the server's bytes and y.meta with when they expire and
// their validators. A file's modification time is when it was last used; past the size cap the
// least recently used go first (over all sources), down to nine tenths of the cap.

#include "gps/web_mercator.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The folder every source's tiles go under.
QString TileCacheRoot();
// Removes every cached tile of every source.
void ClearTileCache();

struct CachedTile {
  QByteArray Bytes;
  int64_t Expiry = 0;
  QByteArray ETag;
  QByteArray LastModified;
};

class DiskTileCache {
public:
  DiskTileCache(const QString& sourceName, uint64_t capBytes);

  // The tile, marked as used at `now`; none when it is not cached.
  std::optional<CachedTile> Read(TileKey tile, int64_t now) const;
  // Stores the tile; past the cap, removes the least recently used files.
  void Write(TileKey tile, const CachedTile& cached, int64_t now);
  // A revalidated tile keeps its bytes and gets a new expiry.
  void Renew(TileKey tile, int64_t expiry, int64_t now);

private:
  QString Stem(TileKey tile) const;
  void Evict();

  QString m_folder;
  uint64_t m_capBytes;
  std::optional<uint64_t> m_totalBytes; // of the whole cache, counted at the first write
};
