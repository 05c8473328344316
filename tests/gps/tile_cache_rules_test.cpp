/*
 * Checks the map tile cache's rules as plain functions of values: parsing HTTP dates, picking a
 * tile's expiry from its Cache-Control and Expires headers, telling fresh from stale, choosing
 * files to evict by last use to fit a size limit, and the wait before retrying a failed download.
 * No network or disk is involved, so every result is exact.
 */
#include "gps/tile_cache_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kNow = 784111777; // Sun, 06 Nov 1994 08:49:37 GMT
constexpr int64_t kDay = 24 * 3600;

TEST(TileCacheRules, HttpDates)
{
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), kNow);
  EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  for (const char* bad : {"", "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 Xyz 1994 08:49:37 GMT",
                          "Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 0x Nov 1994 08:49:37 GMT"}) {
    SCOPED_TRACE(bad);
    // Only the fixed form with a GMT zone, a known month and digit fields parses. Each bad string
    // tests false.
    EXPECT_FALSE(ParseHttpDate(bad));
  }
}

TEST(TileCacheRules, ExpiryKeepsAWeekAtLeast)
{
  struct Case {
    const char* CacheControl;
    const char* Expires;
    int64_t Expiry;
  };
  // The expiry is never sooner than a week from now: max-age=60 and an Expires in the past both
  // give 7 days. A longer max-age or Expires is kept, and max-age wins when both are given.
  const Case cases[] = {
      {"", "", kNow + 7 * kDay},
      {"max-age=60", "", kNow + 7 * kDay},
      {"public, max-age=2592000", "", kNow + 30 * kDay},
      {"max-age=2592000", "Sun, 13 Nov 1994 08:49:37 GMT", kNow + 30 * kDay}, // max-age wins
      {"", "Sun, 20 Nov 1994 08:49:37 GMT", kNow + 14 * kDay},
      {"", "Sat, 05 Nov 1994 08:49:37 GMT", kNow + 7 * kDay}, // in the past
      {"no-cache", "garbage", kNow + 7 * kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.CacheControl) + " | " + c.Expires);
    EXPECT_EQ(TileExpiry(kNow, c.CacheControl, c.Expires), c.Expiry);
  }
}

TEST(TileCacheRules, StaleAtExpiry)
{
  EXPECT_EQ(AgeOf(kNow, kNow + 1), TileAge::Fresh);
  // A tile is stale at its expiry instant and after it; it is fresh only while now is still before
  // it.
  EXPECT_EQ(AgeOf(kNow, kNow), TileAge::Stale);
  EXPECT_EQ(AgeOf(kNow + kDay, kNow), TileAge::Stale);
}

TEST(TileCacheRules, LeastRecentlyUsedLeaveFirst)
{
  // Fields are name, size and last use, for a total size of 1000. At 999, removing b (300, the
  // oldest use) suffices. At 500, removing c as well brings 700 down to exactly 500.
  const std::vector<CachedTileFile> files = {
      {"a", 400, 30}, {"b", 300, 10}, {"c", 200, 20}, {"d", 100, 40}};
  EXPECT_TRUE(FilesToEvict(files, 1000).empty());
  EXPECT_EQ(FilesToEvict(files, 999), (std::vector<std::string>{"b"}));
  EXPECT_EQ(FilesToEvict(files, 500), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(FilesToEvict(files, 0), (std::vector<std::string>{"b", "c", "a", "d"}));
}

TEST(TileCacheRules, RetryBacksOff)
{
  // The wait doubles from 30 s with each failure and is capped at 3600: failure 7 would wait 1920
  // s, and failure 8's 3840 s is cut to 3600.
  EXPECT_EQ(RetryDelay(1), 30);
  EXPECT_EQ(RetryDelay(2), 60);
  EXPECT_EQ(RetryDelay(3), 120);
  EXPECT_EQ(RetryDelay(8), 3600);
  EXPECT_EQ(RetryDelay(100), 3600);
}

} // namespace
