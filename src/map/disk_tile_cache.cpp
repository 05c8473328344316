/*
 * Keeps fetched tiles as file pairs in a per-source folder under the shared cache root, using each
 * .tile file's modification time as its last use. Read and Write both touch the .tile, so that
 * time is the order FilesToEvict is given. The whole cache's byte total is first counted by the
 * Evict that the first Write runs, then grown by each Write; once it passes the cap, Evict
 * recounts every source's files and removes some.
 */
#include "disk_tile_cache.h"

#include "gps/tile_cache_rules.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The source's name as one folder name.
QString FolderName(const QString& sourceName)
{
  QString name = sourceName;
  // Every character but a letter, digit, '-' or '.' becomes '_': "Open Street/Map" gives
  // "Open_Street_Map", so a '/' cannot add a folder level.
  for (QChar& c : name)
    if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
      c = QLatin1Char('_');
  return name;
}

void Touch(const QString& path, int64_t now)
{
  // Setting the time needs the file open; a file that cannot be opened keeps its old time, and its
  // content is left unchanged.
  QFile file(path);
  if (file.open(QIODevice::ReadWrite))
    file.setFileTime(QDateTime::fromSecsSinceEpoch(now), QFileDevice::FileModificationTime);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
  QSaveFile file(path);
  // QSaveFile writes a temporary file that only commit renames over the target, so a short or
  // failed write leaves the earlier file as it was.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray MetaText(const CachedTile& cached)
{
  // Three lines, each ending in '\n': expiry seconds, ETag, Last-Modified; Read needs at least
  // three parts after splitting.
  return QByteArray::number(static_cast<qint64>(cached.Expiry)) + '\n' + cached.ETag + '\n' +
         cached.LastModified + '\n';
}

} // namespace

QString TileCacheRoot()
{
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  // The XDG default when the variable is unset or empty.
  if (base.isEmpty())
    base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/trackel/tiles");
}

void ClearTileCache() { QDir(TileCacheRoot()).removeRecursively(); }

DiskTileCache::DiskTileCache(const QString& sourceName, uint64_t capBytes)
    : m_folder(TileCacheRoot() + QLatin1Char('/') + FolderName(sourceName)), m_capBytes(capBytes)
{
}

QString DiskTileCache::Stem(TileKey tile) const
{
  // Zoom 3, column 5, row 2 gives FOLDER/3/5/2; callers append ".tile" or ".meta".
  return QStringLiteral("%1/%2/%3/%4").arg(m_folder).arg(tile.Z).arg(tile.X).arg(tile.Y);
}

std::optional<CachedTile> DiskTileCache::Read(TileKey tile, int64_t now) const
{
  const QString stem = Stem(tile);
  QFile data(stem + QStringLiteral(".tile"));
  QFile meta(stem + QStringLiteral(".meta"));
  // A tile without its .meta file counts as not cached.
  if (!data.open(QIODevice::ReadOnly) || !meta.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QList<QByteArray> lines = meta.readAll().split('\n');
  if (lines.size() < 3)
    return std::nullopt;
  CachedTile cached{data.readAll(), lines[0].toLongLong(), lines[1], lines[2]};
  data.close();
  // Closed first because Touch opens the file again; the fresh time puts it last in line for
  // eviction.
  Touch(data.fileName(), now);
  return cached;
}

void DiskTileCache::Write(TileKey tile, const CachedTile& cached, int64_t now)
{
  const QString stem = Stem(tile);
  QDir().mkpath(QFileInfo(stem).path());
  // The first write counts the whole cache before adding to the total.
  if (!m_totalBytes)
    Evict();
  if (!WriteFile(stem + QStringLiteral(".tile"), cached.Bytes) ||
      !WriteFile(stem + QStringLiteral(".meta"), MetaText(cached)))
    return;
  // If either file fails to be written, nothing is added to the total.
  Touch(stem + QStringLiteral(".tile"), now);
  *m_totalBytes += cached.Bytes.size() + MetaText(cached).size();
  if (*m_totalBytes > m_capBytes)
    Evict();
}

void DiskTileCache::Renew(TileKey tile, int64_t expiry, int64_t now)
{
  // Read also marks the tile as used.
  std::optional<CachedTile> cached = Read(tile, now);
  if (!cached)
    return;
  cached->Expiry = expiry;
  // Only the .meta file is rewritten; the tile's bytes stay as they are.
  WriteFile(Stem(tile) + QStringLiteral(".meta"), MetaText(*cached));
}

// Counts the whole cache and removes the least recently used files.
void DiskTileCache::Evict()
{
  std::vector<CachedTileFile> files;
  QDirIterator it(TileCacheRoot(), {QStringLiteral("*.tile")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo tile(it.next());
    const QFileInfo meta(tile.path() + QLatin1Char('/') + tile.completeBaseName() +
                         QStringLiteral(".meta"));
    // Each entry's size is both files together; a missing .meta counts 0.
    files.push_back({tile.filePath().toStdString(),
                     static_cast<uint64_t>(tile.size() + meta.size()),
                     tile.lastModified().toSecsSinceEpoch()});
  }
  uint64_t total = 0;
  for (const CachedTileFile& file : files)
    total += file.Bytes;
  // Down to nine tenths of the cap, so that a full cache is not counted again at every write.
  for (const std::string& path : FilesToEvict(files, m_capBytes - m_capBytes / 10)) {
    const QFileInfo tile(QString::fromStdString(path));
    // Sizes are read before each file is removed, so the total drops by what actually goes.
    total -= static_cast<uint64_t>(tile.size());
    QFile::remove(tile.filePath());
    const QString meta = tile.path() + QLatin1Char('/') + tile.completeBaseName() + QStringLiteral(".meta");
    total -= static_cast<uint64_t>(QFileInfo(meta).size());
    QFile::remove(meta);
  }
  // The total covers every source's files, not only this source's folder.
  m_totalBytes = total;
}
