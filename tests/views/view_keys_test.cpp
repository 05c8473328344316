// The key tables that the shortcuts dialog shows are the keys the windows handle: each key of a
// table acts in its window, and the keys a table leaves out do nothing there.

#include "path_test_util.h"

#include "controls/bk_list.h"
#include "controls/bk_list_header.h"
#include "controls/bk_list_keys.h"
#include "views/list_form.h"
#include "views/list_form_keys.h"
#include "views/path_form_keys.h"
#include "views/satellites_form.h"
#include "views/satellites_form_keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using State = std::vector<int>;

std::string KeyName(QKeyCombination key)
{
  // The key's readable name, used in the failure messages.
  return QKeySequence(key).toString().toStdString();
}

void Press(QWidget* target, QKeyCombination key)
{
  // QTest takes the key and its modifiers apart.
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

// Before each key, reset puts the window where every key has room to act; state is what the
// keys may change.
void ExpectEveryKeyActs(std::span<const KeyHelp> table, QWidget* target,
                        const std::function<void()>& reset, const std::function<State()>& state)
{
  // Each listed key is pressed from the reset state and must change the state.
  for (const KeyHelp& key : table) {
    reset();
    const State before = state();
    Press(target, key.Key);
    EXPECT_NE(state(), before) << KeyName(key.Key) << " (" << key.Text << ") does nothing";
  }
}

// Letters, digits and the moving and editing keys, without a modifier.
void ExpectNoOtherKeyActs(std::span<const KeyHelp> table, QWidget* target,
                          const std::function<void()>& reset, const std::function<State()>& state)
{
  // Only keys without modifiers are tried; a listed key that needs one is never among them.
  std::vector<Qt::Key> keys = {Qt::Key_Left,     Qt::Key_Right,    Qt::Key_Up,     Qt::Key_Down,
                               Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,
                               Qt::Key_Space,    Qt::Key_Plus,     Qt::Key_Minus,  Qt::Key_Equal,
                               Qt::Key_Return,   Qt::Key_Escape,   Qt::Key_Insert, Qt::Key_Delete,
                               Qt::Key_Backspace};
  // Adds the digits 0 to 9, then the letters A to Z.
  for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
    keys.push_back(static_cast<Qt::Key>(key));
  for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
    keys.push_back(static_cast<Qt::Key>(key));
  for (const Qt::Key key : keys) {
    // Keys the table lists were checked by ExpectEveryKeyActs and are skipped.
    if (std::ranges::any_of(
            table, [&](const KeyHelp& listed) { return listed.Key == QKeyCombination(key); }))
      continue;
    reset();
    const State before = state();
    Press(target, key);
    EXPECT_EQ(state(), before) << KeyName(key) << " acts but is not listed";
  }
}

using ViewKeysTest = PathFormTest;

TEST_F(ViewKeysTest, ListKeysMoveOrScroll)
{
  HBkListHeader header;
  header.AddSection("A", 40);
  header.AddSection("B", 600); // wider than the list, so that it scrolls sideways
  HBkList list;
  list.SetHeader(&header);
  list.SetOptions({bkoVirtual, bkoShowSelection, bkoMultiSelect});
  list.resize(200, 100);
  list.show();
  list.SetItemsCount(100);
  const auto reset = [&] {
    // Item 50 and a horizontal scroll of 100 leave room to move and scroll both ways.
    list.SetItemIndex(50);
    list.horizontalScrollBar()->setValue(100);
  };
  const auto state = [&] {
    // The selection of both neighbours shows whether a key extends the selection in a multi-select
    // list.
    return State{list.ItemIndex(), list.IsSelected(49), list.IsSelected(51),
                 list.horizontalScrollBar()->value()};
  };
  ExpectEveryKeyActs(kBkListKeys, &list, reset, state);
  ExpectNoOtherKeyActs(kBkListKeys, &list, reset, state);
}

TEST_F(ViewKeysTest, TableCopyKeyFillsTheClipboard)
{
  Append({Fix(500000, 6000000), Fix(500010, 6000000)});
  TListForm table(track, settings);
  table.show();
  // The table is shown and exposed before the track is announced to it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  track.NotifyChanged();
  const auto reset = [&] {
    QGuiApplication::clipboard()->setText("before");
    table.list->SetItemIndex(1);
    table.list->setFocus();
  };
  // A key has acted if the clipboard no longer holds the text set by reset.
  const auto state = [] { return State{QGuiApplication::clipboard()->text() == "before"}; };
  ExpectEveryKeyActs(kListFormKeys, table.list, reset, state);
}

TEST_F(ViewKeysTest, PathKeysScrollAndZoom)
{
  std::vector<DataGPS> line;
  for (int i = 0; i < 50; ++i)
    line.push_back(Fix(500000 + i * 3, 6000000));
  Append(line);
  TPathForm& path = Open();
  QScrollBar* horizontal = path.ScrollBox()->horizontalScrollBar();
  QScrollBar* vertical = path.ScrollBox()->verticalScrollBar();
  const auto reset = [&] {
    // A zoom of 800 and scrolls at 500 leave room to zoom in and out and to scroll in every
    // direction.
    path.SetZoom(800);
    horizontal->setValue(500);
    vertical->setValue(500);
  };
  const auto state = [&] { return State{path.Zoom(), horizontal->value(), vertical->value()}; };
  ExpectEveryKeyActs(kPathFormKeys, &path, reset, state);
  ExpectNoOtherKeyActs(kPathFormKeys, &path, reset, state);
}

TEST_F(ViewKeysTest, SatellitesKeysStepAndPlay)
{
  // Two hundred identical fixes, and reset selects record 100 with play off, so step and paging
  // keys have room both ways.
  std::vector<DataGPS> records(200, Fix(500000, 6000000));
  Append(records);
  TSatellitesForm satellites(track, settings);
  satellites.show();
  track.NotifyChanged();
  const auto reset = [&] {
    satellites.btnPlay->setChecked(false);
    track.SelectRecord(100);
  };
  // Playing is part of the state, so a key that only starts play counts as acting.
  const auto state = [&] { return State{satellites.CurrentIndex(), satellites.IsPlaying()}; };
  ExpectEveryKeyActs(kSatellitesFormKeys, &satellites, reset, state);
  ExpectNoOtherKeyActs(kSatellitesFormKeys, &satellites, reset, state);
}

} // namespace
