/*
 * Tests how a window's stored placement is fitted to the screen and kept under a config item.
 * FitFormBounds shrinks a rectangle to the screen and pulls back a left or top edge that lies past
 * it. WriteFormPlacement stores X, Y, W, H and WindowState, and ReadFormPlacement reads them back,
 * creating missing keys. It returns bounds fitted to the screen only when the stored state is zero
 * and no bound is -1.
 */
#include "config/form_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The screen size used by every case below.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1040;

TEST(FitFormBounds, ShrinksToTheScreenAndPullsBackWindowsBeyondItsEdges)
{
  struct Case {
    const char* name;
    HFormBounds stored;
    HFormBounds expected;
  };
  // Size is clamped first, then a position past the edge is pulled back so the far edge meets the
  // screen: a left of 2500 becomes 1920 - 800 = 1120, and a top of 1200 becomes 1040 - 600 = 440.
  // Beyond and wider clamps to 1920 by 1040, then moves to 1920 - 1920 = 0. A left equal to the
  // width is not moved, and negative positions are kept.
  const Case cases[] = {
    {"inside", {100, 50, 800, 600}, {100, 50, 800, 600}},
    {"left beyond the width", {2500, 50, 800, 600}, {1120, 50, 800, 600}},
    {"top beyond the height", {100, 1200, 800, 600}, {100, 440, 800, 600}},
    {"wider and taller than the screen", {10, 20, 3000, 2000}, {10, 20, 1920, 1040}},
    {"beyond and wider", {4000, 3000, 3000, 2000}, {0, 0, 1920, 1040}},
    {"left exactly at the width stays", {1920, 0, 800, 600}, {1920, 0, 800, 600}},
    {"negative position stays", {-30, -10, 800, 600}, {-30, -10, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HFormBounds fitted = FitFormBounds(c.stored, kScreenWidth, kScreenHeight);
    EXPECT_EQ(fitted.left, c.expected.left);
    EXPECT_EQ(fitted.top, c.expected.top);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
  }
}

class FormPlacement : public testing::Test {
protected:
  ~FormPlacement() override { DestroyTreeConfig(m_tree); }

  // m_window is initialised from m_tree, so m_tree must stay declared before it.
  HTreeConfig* m_tree = CreateTreeConfig();
  HConfigItem* m_window = m_tree->Root()->Item("IDE/Window");
};

TEST_F(FormPlacement, MissingKeysAreCreatedAndNothingIsApplied)
{
  const HFormPlacement placement = ReadFormPlacement(m_window, kScreenWidth, kScreenHeight);
  EXPECT_EQ(placement.windowState, 0);
  EXPECT_FALSE(placement.bounds.has_value());
  for (const char* key : {"X", "Y", "W", "H"}) {
    SCOPED_TRACE(key);
    // -1 is written for each missing bound.
    EXPECT_EQ(m_window->GetInt(key, 0), -1);
  }
  EXPECT_EQ(m_window->GetInt("WindowState", 9), 0);
}

TEST_F(FormPlacement, StoredBoundsComeBackFittedToTheScreen)
{
  WriteFormPlacement(m_window, {2500, 100, 640, 480}, 0);
  const HFormPlacement placement = ReadFormPlacement(m_window, kScreenWidth, kScreenHeight);
  ASSERT_TRUE(placement.bounds.has_value());
  // A width of 640 at a left of 2500 is pulled back to 1280, so the right edge meets 1920.
  EXPECT_EQ(placement.bounds->left + placement.bounds->width, kScreenWidth);
  EXPECT_EQ(placement.bounds->top, 100);
  EXPECT_EQ(placement.bounds->height, 480);
}

TEST_F(FormPlacement, AStoredWindowStateWinsOverTheBounds)
{
  WriteFormPlacement(m_window, {10, 20, 640, 480}, 2);
  const HFormPlacement placement = ReadFormPlacement(m_window, kScreenWidth, kScreenHeight);
  EXPECT_EQ(placement.windowState, 2);
  EXPECT_FALSE(placement.bounds.has_value());
}

TEST_F(FormPlacement, OnlyTheLowByteOfTheWindowStateCounts)
{
  // 0x100 has a low byte of zero, so the state reads as 0 and the bounds apply.
  WriteFormPlacement(m_window, {10, 20, 640, 480}, 0x100);
  const HFormPlacement placement = ReadFormPlacement(m_window, kScreenWidth, kScreenHeight);
  EXPECT_EQ(placement.windowState, 0);
  EXPECT_TRUE(placement.bounds.has_value());
}

TEST_F(FormPlacement, AnyBoundOfMinusOneLeavesTheWindowWhereItIs)
{
  WriteFormPlacement(m_window, {10, 20, 640, 480}, 0);
  // A single -1 is enough to drop all four bounds.
  m_window->SetInt("H", -1);
  EXPECT_FALSE(ReadFormPlacement(m_window, kScreenWidth, kScreenHeight).bounds.has_value());
}

TEST_F(FormPlacement, NoItemMeansNothingToDo)
{
  // Both calls accept a null item: the write does nothing and the read gives the empty placement.
  WriteFormPlacement(nullptr, {1, 2, 3, 4}, 1);
  const HFormPlacement placement = ReadFormPlacement(nullptr, kScreenWidth, kScreenHeight);
  EXPECT_EQ(placement.windowState, 0);
  EXPECT_FALSE(placement.bounds.has_value());
}

} // namespace
