/*
 * Reads raster tiles stored on this machine behind the OfflineTiles interface. An MBTiles database
 * is opened read-only through SQLite, and its tile query is prepared once and rerun for each tile.
 * A folder holds one file per tile, named by level, column and row. OpenMBTiles checks that the
 * file exists, reads the metadata into the caller's info, refuses vector tiles, and hands the
 * database and the prepared query to the object it returns; OpenTileFolder only checks that the
 * folder exists.
 */
#include "offline_tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

struct SqliteClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

Statement Prepare(sqlite3* db, const char* sql)
{
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return Statement(statement);
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

class MBTilesFile : public OfflineTiles {
public:
  MBTilesFile(Database db, Statement tile) : m_db(std::move(db)), m_tile(std::move(tile)) {}

  QByteArray TileBytes(TileKey tile) const override
  {
    sqlite3_stmt* statement = m_tile.get();
    // One statement serves every call, so reset ends the last run before new values are bound to
    // ?1, ?2 and ?3.
    sqlite3_reset(statement);
    sqlite3_bind_int(statement, 1, tile.Z);
    sqlite3_bind_int(statement, 2, tile.X);
    // Example: level 2 has 4 rows, so row 1 counted from the north is stored as 4 - 1 - 1 = 2.
    sqlite3_bind_int(statement, 3, (1 << tile.Z) - 1 - tile.Y); // TMS rows count from the south
    if (sqlite3_step(statement) != SQLITE_ROW)
      return {};
    // The blob is copied out here because SQLite's pointer holds only until the statement is
    // stepped or reset again.
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                      sqlite3_column_bytes(statement, 0));
  }

private:
  // Declared before the statement so that it is destroyed after it, since members are destroyed in
  // reverse order; the statement is finalized before the database closes.
  Database m_db;
  Statement m_tile;
};

bool ReadMetadata(sqlite3* db, MBTilesInfo& info)
{
  const Statement rows = Prepare(db, "SELECT name, value FROM metadata");
  if (!rows)
    return false;
  int step;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const QString name = ColumnText(rows.get(), 0);
    const QString value = ColumnText(rows.get(), 1);
    if (name == QLatin1String("name"))
      info.Name = value;
    else if (name == QLatin1String("format"))
      info.Format = value;
    else if (name == QLatin1String("bounds"))
      info.Bounds = value;
    else if (name == QLatin1String("attribution"))
      info.Attribution = value;
    else if (name == QLatin1String("minzoom"))
      info.MinZoom = value.toInt();
    else if (name == QLatin1String("maxzoom"))
      info.MaxZoom = value.toInt();
  }
  // True only when every row was read; an error while stepping fails the whole file. Names not
  // listed above are ignored.
  return step == SQLITE_DONE;
}

class TileFolder : public OfflineTiles {
public:
  explicit TileFolder(QString path) : m_path(std::move(path)) {}

  QByteArray TileBytes(TileKey tile) const override
  {
    const QString stem = QStringLiteral("%1/%2/%3/%4").arg(m_path).arg(tile.Z).arg(tile.X).arg(tile.Y);
    // The extensions are tried in this order and the first file that opens wins. Rows are not
    // flipped here, so the folder counts rows from the north.
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
      QFile file(stem + QLatin1String(extension));
      if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    }
    return {};
  }

private:
  QString m_path;
};

} // namespace

std::unique_ptr<OfflineTiles> OpenMBTiles(const QString& path, MBTilesInfo& info, QString& error)
{
  const QString damaged = QStringLiteral("%1 is not a readable MBTiles file").arg(path);
  if (!QFileInfo(path).isFile()) {
    error = QStringLiteral("%1 does not exist").arg(path);
    return nullptr;
  }
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Wrapped before the check so that the handle is closed even when opening failed, since SQLite
  // can return one in that case.
  Database db(raw);
  if (opened != SQLITE_OK || !ReadMetadata(db.get(), info)) {
    error = damaged;
    return nullptr;
  }
  if (info.Format == QLatin1String("pbf")) {
    error = QStringLiteral("%1 holds vector tiles (pbf); only PNG and JPEG tiles can be drawn")
                .arg(path);
    return nullptr;
  }
  Statement tile = Prepare(db.get(), "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND "
                                     "tile_column = ?2 AND tile_row = ?3");
  if (!tile) {
    error = damaged;
    return nullptr;
  }
  return std::make_unique<MBTilesFile>(std::move(db), std::move(tile));
}

std::unique_ptr<OfflineTiles> OpenTileFolder(const QString& path, QString& error)
{
  if (!QDir(path).exists()) {
    error = QStringLiteral("The tile folder %1 does not exist").arg(path);
    return nullptr;
  }
  return std::make_unique<TileFolder>(path);
}
