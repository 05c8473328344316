#pragma once
// The event the main window sends each open view once the zone record times are shown in has
// changed (the option "LocalTimes"): a view that shows times writes them again.

#include <QEvent>

inline QEvent::Type TimeZoneChangeEvent()
{
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}
