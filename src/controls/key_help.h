#pragma once
// One key of a window and what it does. A window that handles keys keeps a table of these beside
// its key handler: the shortcuts dialog shows the tables, and a test presses every key in them,
// so neither the dialog nor the handler can leave the other behind.

#include <QKeyCombination>

struct KeyHelp {
  QKeyCombination Key;
  const char* Text;
};
