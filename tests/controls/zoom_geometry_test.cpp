/*
 * Checks the pure geometry behind the zoom bar: where ZoomThumbLayout places the thumb for a
 * window of a value range, and which ZoomZone ZoomHitZone reports for a point. The expected pixels
 * follow from a 200-pixel bar whose track runs from 12 to 188 between the buttons, with one-pixel
 * gaps between zones and high values on top when vertical.
 */
#include "controls/zoom_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomThumbTest, ThumbFollowsTheWindow)
{
  // Horizontal rows map the window linearly onto the 176-pixel track: 12 + (30 − 1)·176/99 = 63.6
  // gives 64 and 12 + 71·176/99 = 138.2 gives 138. Vertical rows measure from Max, so 12 +
  // 28·176/99 and 12 + 70·176/99 give 62 and 136.
  const struct {
    int length;
    bool vertical;
    double min, max, start, finish;
    // The thumb's first and last pixel along the bar.
    ThumbPos expected;
  } cases[] = {
      {200, false, 1, 100, 30, 72, {64, 138}},
      {200, true, 1, 100, 30, 72, {62, 136}},
      {200, false, 1, 100, 1, 100, {12, 188}},
      // k = 1: nearest() rounds halves to even.
      {124, false, 0, 100, 2.5, 60, {14, 72}},
      {124, false, 0, 100, 3.5, 60, {16, 72}},
      // An empty range shows the whole track.
      {200, false, 5, 5, 5, 5, {12, 188}},
  };
  // In the 124-pixel rows the track is 100 pixels for 100 units, so 2.5 lands on 14.5 and rounds
  // to 14, while 3.5 lands on 15.5 and rounds to 16.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.vertical ? " vertical " : " horizontal ")
                                    << c.start << ".." << c.finish);
    EXPECT_EQ(ZoomThumbLayout(c.length, c.vertical, c.min, c.max, c.start, c.finish, {}),
              c.expected);
  }
}

// Both widened rows come out 30 pixels wide, anchored at the end that moved less from the previous
// thumb: raw 112 is 12 pixels from 100, raw 122 is 28 from 150. When both ends moved equally, the
// previous thumb is kept.
TEST(ZoomThumbTest, NarrowThumbWidensFromTheEndThatMovedLess)
{
  // 176 pixels of track for 176 units: the window 100..110 gives a raw thumb 112..122.
  const struct {
    ThumbPos previous;
    ThumbPos expected;
  } cases[] = {
      {{100, 150}, {112, 142}}, // the start moved less: the end is pushed out
      {{80, 122}, {92, 122}},   // the end moved less: the start is pulled back
      {{100, 134}, {100, 134}}, // both moved alike: the previous thumb stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous.start << ".." << c.previous.end);
    EXPECT_EQ(ZoomThumbLayout(200, false, 0, 176, 100, 110, c.previous), c.expected);
  }
}

// Buttons cover 1..10 and 189..198, the tracks 12..62 and 139..187, and each grip the 10 pixels
// just inside a thumb end, with single None pixels between. Across the bar only rows 3..10 hit
// anything.
TEST(ZoomHitZoneTest, HorizontalZones)
{
  const QSize size(200, 14);
  const ThumbPos thumb{64, 138};
  const struct {
    QPoint point;
    ZoomZone zone;
  } cases[] = {
      {{0, 7}, ZoomZone::None},          {{1, 7}, ZoomZone::LowButton},
      {{10, 7}, ZoomZone::LowButton},    {{11, 7}, ZoomZone::None},
      {{12, 7}, ZoomZone::LowTrack},     {{62, 7}, ZoomZone::LowTrack},
      {{63, 7}, ZoomZone::None},         {{64, 7}, ZoomZone::None},
      {{65, 7}, ZoomZone::LowGrip},      {{74, 7}, ZoomZone::LowGrip},
      {{75, 7}, ZoomZone::None},         {{76, 7}, ZoomZone::ThumbMiddle},
      {{125, 7}, ZoomZone::ThumbMiddle}, {{126, 7}, ZoomZone::None},
      {{127, 7}, ZoomZone::HighGrip},    {{136, 7}, ZoomZone::HighGrip},
      {{137, 7}, ZoomZone::None},        {{139, 7}, ZoomZone::HighTrack},
      {{187, 7}, ZoomZone::HighTrack},   {{188, 7}, ZoomZone::None},
      {{189, 7}, ZoomZone::HighButton},  {{198, 7}, ZoomZone::HighButton},
      {{199, 7}, ZoomZone::None},        {{100, 2}, ZoomZone::None},
      {{100, 3}, ZoomZone::ThumbMiddle}, {{100, 10}, ZoomZone::ThumbMiddle},
      {{100, 11}, ZoomZone::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
    EXPECT_EQ(ZoomHitZone(size, false, thumb, c.point), c.zone);
  }
}

TEST(ZoomHitZoneTest, VerticalZonesHaveHighValuesOnTop)
{
  const QSize size(14, 200);
  const ThumbPos thumb{62, 136};
  const struct {
    QPoint point;
    ZoomZone zone;
  } cases[] = {
      {{7, 5}, ZoomZone::HighButton},  {{7, 30}, ZoomZone::HighTrack},
      {{7, 65}, ZoomZone::HighGrip},   {{7, 100}, ZoomZone::ThumbMiddle},
      {{7, 130}, ZoomZone::LowGrip},   {{7, 160}, ZoomZone::LowTrack},
      {{7, 195}, ZoomZone::LowButton}, {{2, 100}, ZoomZone::None},
      {{11, 100}, ZoomZone::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
    EXPECT_EQ(ZoomHitZone(size, true, thumb, c.point), c.zone);
  }
}

} // namespace
