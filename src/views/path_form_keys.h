#pragma once
// The path window's keys, which it sees before its controls do (TPathForm::KeyDown).

#include "controls/key_help.h"

inline constexpr KeyHelp kPathFormKeys[] = {
    {Qt::Key_A, "Scroll left"},
    {Qt::Key_D, "Scroll right"},
    {Qt::Key_W, "Scroll up"},
    {Qt::Key_S, "Scroll down"},
    {Qt::Key_Plus, "Zoom in"},
    {Qt::Key_Equal, "Zoom in (the key under +)"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus), "Zoom in"},
    {Qt::Key_Minus, "Zoom out"},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus), "Zoom out"},
    {Qt::Key_0, "Fit: the whole track"},
    {Qt::Key_Home, "Fit: the whole track"},
};
