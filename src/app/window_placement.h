#pragma once
// Stores and restores a window's position, size and state ("X", "Y", "W", "H", "WindowState")
// on a settings item of its own. Position is the frame's top-left, size the client area's;
// a maximised window keeps its normal bounds.

class HConfigItem;
class QWidget;

void SaveFormPlacement(HConfigItem* item, const QWidget* form);
void RestoreFormPlacement(HConfigItem* item, QWidget* form);
