#pragma once
// The satellites window's keys (TSatellitesForm::keyPressEvent). The record they step to becomes
// the current record of every window.

#include "controls/key_help.h"

inline constexpr KeyHelp kSatellitesFormKeys[] = {
    {Qt::Key_Left, "Previous record"},
    {Qt::Key_Right, "Next record"},
    {Qt::Key_PageUp, "A page of records back"},
    {Qt::Key_PageDown, "A page of records on"},
    {Qt::Key_Home, "First record"},
    {Qt::Key_End, "Last record"},
    {Qt::Key_Space, "Play or stop"},
};
