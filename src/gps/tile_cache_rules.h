#pragma once
// The map cache's rules, as tile servers ask them to be kept, on times given by the caller's
// clock (seconds since 1970, UTC): how long a fetched tile stays fresh (the server's
// Cache-Control max-age or Expires, but never under a week), what a stale tile is for, which
// files leave a full cache (least recently used first), and how long a failed tile waits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int64_t kMinTileLifetime = 7 * 24 * 3600;
constexpr uint64_t kDefaultTileCacheBytes = 500ull * 1024 * 1024;

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); none for another form.
std::optional<int64_t> ParseHttpDate(std::string_view text);

// When a tile fetched at `now` expires: max-age of Cache-Control first, else Expires, each
// raised to at least a week; a week for neither.
int64_t TileExpiry(int64_t now, std::string_view cacheControl, std::string_view expires);

// A fresh tile is shown as it is; a stale one is shown at once and asked again with its
// validators (If-None-Match, If-Modified-Since).
enum class TileAge { Fresh, Stale };
TileAge AgeOf(int64_t now, int64_t expiry);

struct CachedTileFile {
  std::string Path;
  uint64_t Bytes = 0;
  int64_t LastUsed = 0;
};

// The files to remove so that the rest fit in `capBytes`: the least recently used first.
std::vector<std::string> FilesToEvict(std::vector<CachedTileFile> files, uint64_t capBytes);

// How long to wait before asking again for a tile that failed `failures` times in a row: 30 s,
// doubling, at most an hour.
int64_t RetryDelay(int failures);
