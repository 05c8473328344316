#pragma once
// The map under a view: the tiles of one source for the part of the plane a window shows. It
// draws the tiles it has and asks for the missing ones, those of the view and one around it and
// nothing more. Online tiles come through Qt Network without blocking, at most two at a time
// per server, identified as Trackel, through the disk cache with the servers' expiry (stale
// tiles are shown and revalidated) and a memory cache of tiles decoded on Qt's thread pool. A failed tile stays an
// empty square and is asked again later, waiting longer each time; the program log gets one
// line per source and kind of failure. With TRACKEL_MAP_OFFLINE=1 no online source reaches a
// server other than this machine's loopback.

#include "disk_tile_cache.h"
#include "map_source.h"
#include "offline_tiles.h"

#include "gps/tile_cache_rules.h"
#include "gps/web_mercator.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointF>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QPainter;
class QRect;

// Seconds since 1970, UTC; tests give their own.
using MapClock = std::function<int64_t()>;

// The part of the plane a window shows and how: the visible rectangle, the scale, and the
// window pixel where the rectangle's north-west corner lies.
struct MapView {
  WebRect Visible;
  double PixelsPerMetre = 1;
  QPointF NorthWest;
  double DevicePixelRatio = 1;
};

class MapLayer : public QObject {
  Q_OBJECT

public:
  // The layer of the source; none, with the reason in `error`, for a file or folder that cannot
  // be read. An MBTiles file's metadata gives its levels and attribution. An online source's
  // disk cache (of all sources together) is kept under the cap.
  static std::unique_ptr<MapLayer> Open(const MapSourceSpec& source, QString& error,
                                        uint64_t cacheBytes = kDefaultTileCacheBytes);
  ~MapLayer() override;

  const MapSourceSpec& Source() const { return m_source; }
  void SetClock(MapClock clock) { m_clock = std::move(clock); }
  // How long a request may go without a byte before it counts as failed.
  void SetTimeout(int milliseconds) { m_timeout = milliseconds; }

  // Draws the view's tiles that are at hand and asks for the rest.
  void Paint(QPainter& painter, const MapView& view);
  // The source's attribution in the plot's bottom right corner, on a light ground.
  void PaintAttribution(QPainter& painter, const QRect& plot) const;
  // "Map: no connection to HOST" while the source's server cannot be reached; else empty.
  QString StatusText() const;
  // Asks for the view's tiles and waits, over a local event loop, until each has come or
  // failed or the time is up; for drawing without a window. True when none is missing.
  bool WaitForView(const MapView& view, int milliseconds);
  // Empties the memory cache and every source's disk cache.
  void ClearCache();

signals:
  // New tiles are at hand, or a failed one may be asked again: the view should repaint.
  void TilesArrived();

private:
  enum class Failure { NotFound, HttpError, Timeout, NoConnection };
  struct Pending {
    TileKey Tile;
    std::optional<CachedTile> Stale; // asked again with its validators
  };
  struct Retry {
    int Failures = 0;
    int64_t At = 0;
  };

  explicit MapLayer(MapSourceSpec source);
  int64_t Now() const { return m_clock(); }
  // The tiles the view needs, asked for where missing; the level's tiles in `tiles`.
  TileLevel RequestView(const MapView& view, std::vector<TileKey>& tiles);
  // Looks the tile up where it is not decoded yet: the offline source or the disk cache hand
  // its bytes to a decoder, which leaves the window's thread; missing online tiles (and stale
  // ones) are queued for the server.
  void LookUp(TileKey tile);
  void Decode(TileKey tile, QByteArray bytes);
  void Decoded(TileKey tile, QImage image);
  // The tile's image at the size, scaled once.
  const QImage* ScaledImage(TileKey tile, const QImage& image, QSize size, double ratio);
  void DropScaled(TileKey tile);
  bool Wanted(TileKey tile) const;
  void StartRequests();
  void Fetch(const Pending& pending);
  void Finished(QNetworkReply* reply, const Pending& pending, const QString& host);
  void Store(TileKey tile, const QByteArray& bytes, int64_t expiry);
  void Fail(TileKey tile, Failure kind, const QString& detail);
  bool Offline() const;
  QString Host() const;

  MapSourceSpec m_source;
  std::unique_ptr<OfflineTiles> m_offline;
  std::unique_ptr<DiskTileCache> m_disk;
  QNetworkAccessManager* m_network = nullptr;
  MapClock m_clock;
  int m_timeout = 20000;
  QCache<quint64, QImage> m_memory;
  // Decoded tiles at the size the last views drew them, so that a repaint copies them.
  QCache<std::pair<quint64, quint64>, QImage> m_scaled; // tile, width and height
  std::set<TileKey> m_wanted;              // the last view's tiles with the ring
  std::deque<Pending> m_queue;             // waiting for a connection
  std::set<TileKey> m_inFlight;
  std::map<QString, int> m_connections;    // requests in flight per host
  std::set<TileKey> m_missing;             // offline tiles the source does not have
  std::set<TileKey> m_decoding;
  std::map<TileKey, Retry> m_retries;
  bool m_noConnection = false;
};
