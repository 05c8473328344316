/*
 * Works out where a window goes from the values stored on its config item, and writes a window's
 * bounds and state back to that item.
 */
#include "form_placement.h"

#include <algorithm>

HFormBounds FitFormBounds(const HFormBounds& stored, int screenWidth, int screenHeight)
{
  HFormBounds fitted;
  fitted.width = std::min(stored.width, screenWidth);
  fitted.height = std::min(stored.height, screenHeight);
  // For example, a stored left of 2000 and width 800 on a 1920-wide screen gives width 800 and
  // left 1120. A left equal to the screen width stays unchanged.
  fitted.left = stored.left > screenWidth ? screenWidth - fitted.width : stored.left;
  fitted.top = stored.top > screenHeight ? screenHeight - fitted.height : stored.top;
  return fitted;
}

HFormPlacement ReadFormPlacement(HConfigItem* item, int screenWidth, int screenHeight)
{
  HFormPlacement placement;
  if (item == nullptr)
    return placement;
  const HFormBounds stored{item->GetInt("X", -1), item->GetInt("Y", -1), item->GetInt("W", -1),
                           item->GetInt("H", -1)};
  // Only the low byte counts. Any nonzero state returns without bounds, even when all four bounds
  // are stored.
  placement.windowState = item->GetInt("WindowState", 0) & 0xFF;
  if (placement.windowState != 0)
    return placement;
  if (stored.left == -1 || stored.top == -1 || stored.width == -1 || stored.height == -1)
    return placement;
  placement.bounds = FitFormBounds(stored, screenWidth, screenHeight);
  return placement;
}

void WriteFormPlacement(HConfigItem* item, const HFormBounds& bounds, int windowState)
{
  if (item == nullptr)
    return;
  // All five keys are written on every call, so the next read finds none of them missing.
  item->SetInt("X", bounds.left);
  item->SetInt("Y", bounds.top);
  item->SetInt("W", bounds.width);
  item->SetInt("H", bounds.height);
  item->SetInt("WindowState", windowState);
}
