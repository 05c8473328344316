#pragma once
// The keys of HCustomBkList: they move the current row, Shift taking the rows passed into the
// selection; Left and Right scroll a list wider than its window (the scroll area's own keys).

#include "key_help.h"

inline constexpr KeyHelp kBkListKeys[] = {
    {Qt::Key_Up, "Previous row"},
    {Qt::Key_Down, "Next row"},
    {Qt::Key_PageUp, "A page up"},
    {Qt::Key_PageDown, "A page down"},
    {Qt::Key_Home, "First row"},
    {Qt::Key_End, "Last row"},
    {Qt::SHIFT | Qt::Key_Up, "Previous row, added to the selection"},
    {Qt::SHIFT | Qt::Key_Down, "Next row, added to the selection"},
    {Qt::SHIFT | Qt::Key_PageUp, "A page up, added to the selection"},
    {Qt::SHIFT | Qt::Key_PageDown, "A page down, added to the selection"},
    {Qt::SHIFT | Qt::Key_Home, "Up to the first row, added to the selection"},
    {Qt::SHIFT | Qt::Key_End, "Down to the last row, added to the selection"},
    {Qt::Key_Left, "Scroll a wide table left"},
    {Qt::Key_Right, "Scroll a wide table right"},
};
