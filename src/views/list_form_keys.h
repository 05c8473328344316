#pragma once
// The table window's own key; its list's keys are kBkListKeys.

#include "controls/key_help.h"

inline constexpr KeyHelp kListFormKeys[] = {
    {Qt::CTRL | Qt::Key_C, "Copy the selected rows with the column names"},
};
