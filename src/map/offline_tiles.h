#pragma once
// Tiles kept on this machine: an MBTiles file (SQLite; rows in TMS order, counted from the
// south) or a folder of {z}/{x}/{y}.png or .jpg. Both are read when a tile is drawn.

#include "gps/web_mercator.h"

#include <QByteArray>
#include <QString>

#include <memory>

class OfflineTiles {
public:
  virtual ~OfflineTiles() = default;
  // The tile's encoded image; empty when the source has none.
  virtual QByteArray TileBytes(TileKey tile) const = 0;
};

// What an MBTiles file says of itself in its metadata table; levels -1 when not given.
struct MBTilesInfo {
  QString Name;
  QString Format;
  QString Bounds; // "west,south,east,north" in degrees
  QString Attribution;
  int MinZoom = -1;
  int MaxZoom = -1;
};

// Opens the file for reading; none, with the reason in `error`, for a file that is not an
// MBTiles file of raster tiles (vector tiles are refused by name).
std::unique_ptr<OfflineTiles> OpenMBTiles(const QString& path, MBTilesInfo& info, QString& error);
// The folder's tiles; none, with the reason, for a folder that does not exist.
std::unique_ptr<OfflineTiles> OpenTileFolder(const QString& path, QString& error);
