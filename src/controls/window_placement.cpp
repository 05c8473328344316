/*
 * Saves a widget's placement to a settings item through WriteFormPlacement. Reads it back through
 * ReadFormPlacement, which is given the available size of the widget's screen. FitFormToScreen
 * sizes a window from its screen alone.
 */
#include "window_placement.h"

#include "config/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// These numbers are what gets stored as the window state, so they must stay as they are for saved
// settings to read back.
constexpr int kStateNormal = 0;
constexpr int kStateMinimised = 1;
constexpr int kStateMaximised = 2;

int StateOf(const QWidget* form)
{
  if (form->isMinimized())
    return kStateMinimised;
  return form->isMaximized() ? kStateMaximised : kStateNormal;
}

QSize ScreenSize(const QWidget* form)
{
  // Falls back to the primary screen, and gives 0 by 0 when there is no screen at all.
  const QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().size() : QSize(0, 0);
}

} // namespace

void SaveFormPlacement(HConfigItem* item, const QWidget* form)
{
  if (item == nullptr || form == nullptr)
    return;
  const int state = StateOf(form);
  // Minimised or maximised, the window's normal bounds are the ones worth keeping.
  const QRect normal = state == kStateNormal || form->normalGeometry().isEmpty()
                           ? QRect(form->pos(), form->size())
                           : form->normalGeometry();
  WriteFormPlacement(item, HFormBounds{normal.x(), normal.y(), normal.width(), normal.height()}, state);
}

bool RestoreFormPlacement(HConfigItem* item, QWidget* form)
{
  if (item == nullptr || form == nullptr)
    return false;
  const QSize screen = ScreenSize(form);
  const HFormPlacement placement = ReadFormPlacement(item, screen.width(), screen.height());
  // Minimised and maximised are applied as states only; stored bounds move and resize the window
  // only in the normal state.
  if (placement.windowState == kStateMinimised) {
    form->setWindowState(Qt::WindowMinimized);
  } else if (placement.windowState == kStateMaximised) {
    form->setWindowState(Qt::WindowMaximized);
  } else if (placement.bounds) {
    form->move(placement.bounds->left, placement.bounds->top);
    form->resize(placement.bounds->width, placement.bounds->height);
  } else {
    return false;
  }
  return true;
}

void FitFormToScreen(QWidget* form, double part)
{
  const QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area = screen->availableGeometry();
  // Example: part 0.8 on a 1920 by 1040 available area gives a 1536 by 832 frame centred on that
  // area.
  QRect frame(QPoint(0, 0), (area.size().toSizeF() * part).toSize());
  frame.moveCenter(area.center());
  form->move(frame.topLeft());
  form->resize(frame.size());
}
