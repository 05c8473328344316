/*
 * Draws a map source's tiles under a path, taking them from a tile folder or MBTiles file, or from
 * the disk cache and the network. RequestView picks the level and tiles of a view; LookUp finds
 * each in memory, offline storage or on disk, queueing those to fetch; StartRequests sends queued
 * requests up to the per-host limit. Bytes are decoded on the thread pool and handed back to
 * Decoded on the application's thread, which stores the image and emits TilesArrived; Paint draws
 * only decoded tiles. Failures are remembered per tile with a time to retry, and WaitForView runs
 * an event loop until the view's tiles are in or time runs out.
 */
#include "map_layer.h"

#include "support/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kConnectionsPerHost = 2;
// Cache costs are in KiB: each image costs its bytes / 1024 + 1.
constexpr int kMemoryCapKiB = 96 * 1024; // about 370 decoded 256-pixel tiles

const QByteArray kUserAgent = QByteArrayLiteral("Trackel/" TRACKEL_VERSION " (+https://trackel.example/)");

quint64 MemoryKey(TileKey tile)
{
  // Y fills the low 29 bits, X the next 29 and Z the bits from 58 up.
  return (quint64(tile.Z) << 58) | (quint64(tile.X) << 29) | quint64(tile.Y);
}

int64_t SystemClock() { return QDateTime::currentSecsSinceEpoch(); }

// Each source's failures of one kind are logged once in the program's run.
bool FirstOfKind(const QString& source, int kind)
{
  // Shared by every layer, so the once holds for the whole run.
  static std::set<std::pair<QString, int>> logged;
  return logged.insert({source, kind}).second;
}

bool IsConnectionError(QNetworkReply::NetworkError error)
{
  switch (error) {
  case QNetworkReply::ConnectionRefusedError:
  case QNetworkReply::RemoteHostClosedError:
  case QNetworkReply::HostNotFoundError:
  case QNetworkReply::TemporaryNetworkFailureError:
  case QNetworkReply::NetworkSessionFailedError:
  case QNetworkReply::UnknownNetworkError:
  case QNetworkReply::SslHandshakeFailedError:
    return true;
  default:
    return false;
  }
}

bool IsLoopback(const QString& host)
{
  // A loopback host is still asked when TRACKEL_MAP_OFFLINE is set.
  return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

std::unique_ptr<MapLayer> MapLayer::Open(const MapSourceSpec& source, QString& error,
                                         uint64_t cacheBytes)
{
  std::unique_ptr<MapLayer> layer(new MapLayer(source));
  if (source.Kind == MapSourceKind::Folder) {
    layer->m_offline = OpenTileFolder(source.Location, error);
  } else if (source.Kind == MapSourceKind::MBTiles) {
    MBTilesInfo info;
    layer->m_offline = OpenMBTiles(source.Location, info, error);
    if (!info.Attribution.isEmpty())
      layer->m_source.Attribution = info.Attribution;
    // The file's own values replace the spec's only when present; a negative zoom means absent.
    if (info.MinZoom >= 0)
      layer->m_source.MinZoom = info.MinZoom;
    if (info.MaxZoom >= 0)
      layer->m_source.MaxZoom = info.MaxZoom;
  } else {
    // Online sources get the disk cache and a network manager owned by the layer, and are returned
    // without an offline store.
    layer->m_disk = std::make_unique<DiskTileCache>(source.Name, cacheBytes);
    layer->m_network = new QNetworkAccessManager(layer.get());
    return layer;
  }
  // An offline source that failed to open gives no layer, with the opener's reason in error.
  return layer->m_offline ? std::move(layer) : nullptr;
}

MapLayer::MapLayer(MapSourceSpec source) : m_source(std::move(source)), m_clock(SystemClock)
{
  m_memory.setMaxCost(kMemoryCapKiB);
  // The scaled copies have their own cap, so the two caches together can hold twice kMemoryCapKiB.
  m_scaled.setMaxCost(kMemoryCapKiB);
}

MapLayer::~MapLayer() = default;

// The server of the template's tiles, with {s} given its first letter.
QString MapLayer::Host() const { return QUrl(TileUrl(m_source, 0, 0, 0)).host(); }

bool MapLayer::Offline() const
{
  // Only value 1 counts, and never for a loopback host.
  return qEnvironmentVariableIntValue("TRACKEL_MAP_OFFLINE") == 1 && !IsLoopback(Host());
}

TileLevel MapLayer::RequestView(const MapView& view, std::vector<TileKey>& tiles)
{
  // PixelsPerMetre is inverted into logical metres per pixel.
  const TileLevel level = ChooseTileLevel(1 / view.PixelsPerMetre, view.DevicePixelRatio,
                                          m_source.TileSize, m_source.MinZoom, m_source.MaxZoom);
  tiles = TilesForView(view.Visible, level.Zoom, m_source.TileSize);
  m_wanted = std::set<TileKey>(tiles.begin(), tiles.end());
  // Tiles of an earlier view that were not asked yet are not asked at all.
  std::erase_if(m_queue, [&](const Pending& pending) { return !m_wanted.contains(pending.Tile); });
  for (TileKey tile : tiles)
    LookUp(tile);
  // LookUp may have queued tiles; this sends as many as the host allows.
  StartRequests();
  return level;
}

// Each tile covers the whole pixels between its rounded edges, so neighbours meet without a
// seam and a tile drawn at a size it already has is copied, not scaled.
void MapLayer::Paint(QPainter& painter, const MapView& view)
{
  std::vector<TileKey> tiles;
  const TileLevel level = RequestView(view, tiles);
  // A tile's width in logical pixels: its span in plane metres times PixelsPerMetre.
  const double side = TileResolution(level.Zoom, m_source.TileSize) * m_source.TileSize *
                      view.PixelsPerMetre;
  const double ratio = view.DevicePixelRatio;
  for (TileKey tile : tiles) {
    const QImage* image = m_memory.object(MemoryKey(tile));
    if (image == nullptr)
      continue;
    const PlanePoint corner = TileCorner(tile, m_source.TileSize);
    // The corner's distance east of the view's west edge, in pixels, from the plot's north-west
    // point.
    const double x = view.NorthWest.x() + (corner.Easting - view.Visible.West) * view.PixelsPerMetre;
    const double y = view.NorthWest.y() + (view.Visible.North - corner.Northing) * view.PixelsPerMetre;
    // Both corners are rounded on their own, so a tile's right edge is its neighbour's left edge.
    const QPoint topLeft(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    const QPoint bottomRight(static_cast<int>(std::lround(x + side)),
                             static_cast<int>(std::lround(y + side)));
    // The drawn size in device pixels, which ScaledImage matches.
    const QSize size(std::lround((bottomRight.x() - topLeft.x()) * ratio),
                     std::lround((bottomRight.y() - topLeft.y()) * ratio));
    // An empty size gives null and the tile is skipped.
    if (const QImage* scaled = ScaledImage(tile, *image, size, ratio))
      painter.drawImage(topLeft, *scaled);
  }
}

const QImage* MapLayer::ScaledImage(TileKey tile, const QImage& image, QSize size, double ratio)
{
  if (size.isEmpty())
    return nullptr;
  // A tile already at its drawn size at ratio 1 is the decoded image itself.
  if (size == image.size() && ratio == 1)
    return &image;
  const std::pair<quint64, quint64> key(MemoryKey(tile),
                                        (quint64(size.width()) << 32) | quint64(size.height()));
  if (const QImage* scaled = m_scaled.object(key))
    return scaled;
  auto* scaled = new QImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  scaled->setDevicePixelRatio(ratio);
  // Plus one, so even a tiny image has a cost.
  const int cost = static_cast<int>(scaled->sizeInBytes() / 1024) + 1;
  m_scaled.insert(key, scaled, cost);
  // Read back from the cache, since QCache deletes an object whose cost exceeds its cap; null
  // then.
  return m_scaled.object(key);
}

void MapLayer::DropScaled(TileKey tile)
{
  // keys() is a copy, so removing while looping over it is sound.
  for (const auto& key : m_scaled.keys())
    if (key.first == MemoryKey(tile))
      m_scaled.remove(key);
}

void MapLayer::PaintAttribution(QPainter& painter, const QRect& plot) const
{
  if (m_source.Attribution.isEmpty())
    return;
  const QFontMetrics metrics(painter.font());
  const int margin = 3;
  QRect box = metrics.boundingRect(m_source.Attribution).adjusted(-margin, 0, margin, 0);
  box.moveBottomRight(plot.bottomRight());
  painter.fillRect(box, QColor(255, 255, 255, 200));
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, m_source.Attribution);
}

QString MapLayer::StatusText() const
{
  return m_noConnection ? QStringLiteral("Map: no connection to %1").arg(Host()) : QString();
}

void MapLayer::LookUp(TileKey tile)
{
  // A tile already decoded, being decoded or known missing needs nothing; m_missing is emptied
  // only by ClearCache.
  if (m_memory.contains(MemoryKey(tile)) || m_decoding.contains(tile) || m_missing.contains(tile))
    return;
  if (m_offline) {
    QByteArray bytes = m_offline->TileBytes(tile);
    // Empty bytes from the offline store mark the tile missing.
    if (bytes.isEmpty())
      m_missing.insert(tile);
    else
      Decode(tile, std::move(bytes));
  } else if (std::optional<CachedTile> cached = m_disk->Read(tile, Now())) {
    // A stale tile is still decoded and shown while a refetch carrying its validators is queued.
    if (AgeOf(Now(), cached->Expiry) == TileAge::Stale && Wanted(tile))
      m_queue.push_back({tile, cached});
    Decode(tile, std::move(cached->Bytes));
  } else if (Wanted(tile)) {
    // A tile on neither store is fetched without validators.
    m_queue.push_back({tile, std::nullopt});
  }
}

void MapLayer::Decode(TileKey tile, QByteArray bytes)
{
  // Marked before starting, so a LookUp meanwhile does not decode it twice.
  m_decoding.insert(tile);
  const QPointer<MapLayer> self(this);
  QThreadPool::globalInstance()->start([self, tile, bytes = std::move(bytes)] {
    // Decoded off the application's thread; bytes that are no image give a null image.
    QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Back on the window's thread, where the layer may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, tile, image = std::move(image)]() mutable {
          if (self)
            self->Decoded(tile, std::move(image));
        },
        Qt::QueuedConnection);
  });
}

void MapLayer::Decoded(TileKey tile, QImage image)
{
  m_decoding.erase(tile);
  // A null image is neither stored nor marked missing, so a later LookUp reads the tile again.
  if (image.isNull())
    return;
  const int cost = static_cast<int>(image.sizeInBytes() / 1024) + 1;
  m_memory.insert(MemoryKey(tile), new QImage(std::move(image)), cost);
  // Scaled copies of an earlier image of the tile are dropped.
  DropScaled(tile);
  emit TilesArrived();
}

// A tile not asked already and not waiting out a failure.
bool MapLayer::Wanted(TileKey tile) const
{
  if (m_inFlight.contains(tile) ||
      std::any_of(m_queue.begin(), m_queue.end(), [&](const Pending& p) { return p.Tile == tile; }))
    return false;
  const auto retry = m_retries.find(tile);
  // A failed tile is wanted again once its retry time has come.
  return retry == m_retries.end() || retry->second.At <= Now();
}

void MapLayer::StartRequests()
{
  const QString host = Host();
  // At most kConnectionsPerHost requests per host at once; the rest wait in the queue.
  while (!m_queue.empty() && m_connections[host] < kConnectionsPerHost) {
    const Pending pending = m_queue.front();
    m_queue.pop_front();
    if (Offline()) {
      // Each queued tile fails as a lost connection, which sets its retry time and the status
      // line.
      Fail(pending.Tile, Failure::NoConnection, QStringLiteral("TRACKEL_MAP_OFFLINE is set"));
      continue;
    }
    Fetch(pending);
  }
}

void MapLayer::Fetch(const Pending& pending)
{
  const TileKey tile = pending.Tile;
  QNetworkRequest request(QUrl(TileUrl(m_source, tile.Z, tile.X, tile.Y)));
  request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  request.setTransferTimeout(m_timeout);
  if (pending.Stale) {
    if (!pending.Stale->ETag.isEmpty())
      request.setRawHeader("If-None-Match", pending.Stale->ETag);
    if (!pending.Stale->LastModified.isEmpty())
      request.setRawHeader("If-Modified-Since", pending.Stale->LastModified);
  }
  const QString host = Host();
  ++m_connections[host];
  // Both are undone in Finished.
  m_inFlight.insert(tile);
  QNetworkReply* reply = m_network->get(request);
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, pending, host] { Finished(reply, pending, host); });
}

void MapLayer::Finished(QNetworkReply* reply, const Pending& pending, const QString& host)
{
  // Deleted later because the reply is still emitting its signal.
  reply->deleteLater();
  --m_connections[host];
  m_inFlight.erase(pending.Tile);
  // 0 when no HTTP answer came.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const int64_t expiry = TileExpiry(Now(), reply->rawHeader("Cache-Control").toStdString(),
                                    reply->rawHeader("Expires").toStdString());
  // 304 counts only when validators were sent; only the expiry is renewed, since the image is
  // already decoded from disk.
  if (status == 304 && pending.Stale) {
    m_noConnection = false;
    m_disk->Renew(pending.Tile, expiry, Now());
  } else if (status == 200) {
    m_noConnection = false;
    m_retries.erase(pending.Tile);
    const CachedTile fetched{reply->readAll(), expiry, reply->rawHeader("ETag"),
                             reply->rawHeader("Last-Modified")};
    m_disk->Write(pending.Tile, fetched, Now());
    // The image is decoded from the fetched bytes.
    Decode(pending.Tile, fetched.Bytes);
  } else if (status >= 400) {
    // 404 is a missing tile; any other status from 400 up is an HTTP error.
    Fail(pending.Tile, status == 404 ? Failure::NotFound : Failure::HttpError,
         QStringLiteral("HTTP %1").arg(status));
  } else if (reply->error() == QNetworkReply::OperationCanceledError ||
             reply->error() == QNetworkReply::TimeoutError) {
    // A transfer timeout ends the request as cancelled, so both count as a timeout.
    Fail(pending.Tile, Failure::Timeout, reply->errorString());
  } else {
    Fail(pending.Tile, IsConnectionError(reply->error()) ? Failure::NoConnection : Failure::HttpError,
         reply->errorString());
  }
  // The freed connection starts the next queued request, and TilesArrived also wakes WaitForView.
  StartRequests();
  emit TilesArrived();
}

void MapLayer::Fail(TileKey tile, Failure kind, const QString& detail)
{
  // Indexed by the kind's value, so its order follows Failure's.
  static constexpr const char* kKinds[] = {"a tile was not found", "a tile request failed",
                                           "the server did not answer in time", "no connection"};
  Retry& retry = m_retries[tile];
  ++retry.Failures;
  // The delay grows with the tile's count of failures, from RetryDelay.
  const int64_t delay = RetryDelay(retry.Failures);
  retry.At = Now() + delay;
  // After the delay TilesArrived prompts a repaint, whose RequestView asks for the tile again.
  QTimer::singleShot(std::chrono::seconds(delay), this, &MapLayer::TilesArrived);
  if (kind == Failure::NoConnection)
    m_noConnection = true;
  if (FirstOfKind(m_source.Name, static_cast<int>(kind)))
    LogMessage("Map %s: %s at %s (%s); such failures are not logged again",
               m_source.Name.toUtf8().constData(), kKinds[static_cast<int>(kind)],
               Host().toUtf8().constData(), detail.toUtf8().constData());
}

bool MapLayer::WaitForView(const MapView& view, int milliseconds)
{
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The loop quits on the deadline or any arrival; the while tests again.
  connect(this, &MapLayer::TilesArrived, &loop, &QEventLoop::quit);
  deadline.start(milliseconds);
  std::vector<TileKey> tiles;
  RequestView(view, tiles);
  // A tile waiting for its retry is neither queued, in flight nor decoding, so it does not keep
  // the loop running.
  while (deadline.isActive() && (!m_queue.empty() || !m_inFlight.empty() || !m_decoding.empty()))
    loop.exec();
  // True only when every tile of the view is decoded in memory.
  return std::all_of(tiles.begin(), tiles.end(),
                     [&](TileKey tile) { return m_memory.contains(MemoryKey(tile)); });
}

void MapLayer::ClearCache()
{
  m_memory.clear();
  m_scaled.clear();
  m_missing.clear();
  // Removes the disk tiles of every source, not only this layer's; retry times are kept.
  ClearTileCache();
}
