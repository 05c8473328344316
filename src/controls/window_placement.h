#pragma once
// Stores and restores a window's position, size and state ("X", "Y", "W", "H", "WindowState")
// on a settings item of its own. Position is the frame's top-left, size the client area's;
// a maximised window keeps its normal bounds.

class HConfigItem;
class QWidget;

void SaveFormPlacement(HConfigItem* item, const QWidget* form);
// True when a placement was stored and applied; false leaves the window as it is.
bool RestoreFormPlacement(HConfigItem* item, QWidget* form);
// Sizes the window to the part of its screen's available area and centres it there.
void FitFormToScreen(QWidget* form, double part);
