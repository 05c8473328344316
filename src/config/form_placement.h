#pragma once
// A window's stored position and size ("X", "Y", "W", "H", "WindowState" on its own item),
// without the window: the user interface applies what these functions work out.

#include "config_item.h"

#include <optional>

struct HFormBounds {
  int left;
  int top;
  int width;
  int height;
};

// 0 normal, 1 minimised, 2 maximised.
struct HFormPlacement {
  int windowState = 0;
  std::optional<HFormBounds> bounds; // none: leave the window where it is
};

// Shrinks the stored bounds to the screen and pulls a window that starts beyond the screen's
// right or bottom edge back so that it ends at that edge.
HFormBounds FitFormBounds(const HFormBounds& stored, int screenWidth, int screenHeight);

// Reads the placement (creating missing keys with -1, and 0 for WindowState). A stored window
// state wins over the bounds; bounds with any value -1 are not applied.
HFormPlacement ReadFormPlacement(HConfigItem* item, int screenWidth, int screenHeight);

void WriteFormPlacement(HConfigItem* item, const HFormBounds& bounds, int windowState);
