/*
 * Checks that SaveFormPlacement and RestoreFormPlacement carry a widget's position, size and state
 * through the "Window" item of a config storage. It also checks how restoring corrects, prefers or
 * fills in the stored keys.
 */
#include "controls/window_placement.h"

#include "config/cfg_storage.h"
#include "config/config_item.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WindowPlacementTest : public testing::Test {
protected:
  HConfigItem* Item() { return storage.Root()->Item("Window"); }
  QSize Screen() const { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

  HCfgStorage storage;
};

TEST_F(WindowPlacementTest, NormalBoundsGoAndComeBack)
{
  QWidget form;
  form.move(12, 34);
  form.resize(300, 200);
  SaveFormPlacement(Item(), &form);
  EXPECT_EQ(Item()->GetInt("WindowState", -1), 0);

  QWidget restored;
  RestoreFormPlacement(Item(), &restored);
  EXPECT_EQ(restored.pos(), QPoint(12, 34));
  EXPECT_EQ(restored.size(), QSize(300, 200));
}

TEST_F(WindowPlacementTest, WindowPastTheScreenEdgeEndsAtIt)
{
  const QSize screen = Screen();
  // X lies 100 pixels past the screen. With W = 200, the window is moved so its right edge meets
  // the screen edge, x = width - 200, while Y stays at 10.
  Item()->SetInt("X", screen.width() + 100);
  Item()->SetInt("Y", 10);
  Item()->SetInt("W", 200);
  Item()->SetInt("H", 150);
  QWidget form;
  RestoreFormPlacement(Item(), &form);
  EXPECT_EQ(form.pos(), QPoint(screen.width() - 200, 10));
}

TEST_F(WindowPlacementTest, StoredMaximisedStateWinsOverTheBounds)
{
  Item()->SetInt("X", 5);
  Item()->SetInt("Y", 5);
  Item()->SetInt("W", 100);
  Item()->SetInt("H", 100);
  // State 2 gives a maximised window, and the stored 100 x 100 size is not applied.
  Item()->SetInt("WindowState", 2);
  QWidget form;
  form.resize(321, 123);
  RestoreFormPlacement(Item(), &form);
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(form.size(), QSize(321, 123));
}

TEST_F(WindowPlacementTest, NothingStoredLeavesTheWindowAndCreatesTheKeys)
{
  QWidget form;
  form.move(7, 8);
  RestoreFormPlacement(Item(), &form);
  EXPECT_EQ(form.pos(), QPoint(7, 8));
  // Restoring with nothing stored leaves the window where it was and writes the keys, W as -1.
  EXPECT_EQ(Item()->GetInt("W", 0), -1);
}

} // namespace
