#include "colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

// The palette role standing for each system colour index; indexes past the table fall back to
// the window colour.
constexpr std::array<QPalette::ColorRole, 31> kSystemRoles = {
    QPalette::Button,          // 0 scroll bar
    QPalette::Window,          // 1 desktop
    QPalette::Highlight,       // 2 active caption
    QPalette::Mid,             // 3 inactive caption
    QPalette::Base,            // 4 menu
    QPalette::Base,            // 5 window
    QPalette::Shadow,          // 6 window frame
    QPalette::WindowText,      // 7 menu text
    QPalette::Text,            // 8 window text
    QPalette::HighlightedText, // 9 caption text
    QPalette::Window,          // 10 active border
    QPalette::Window,          // 11 inactive border
    QPalette::Dark,            // 12 application work space
    QPalette::Highlight,       // 13 highlight
    QPalette::HighlightedText, // 14 highlighted text
    QPalette::Button,          // 15 button face
    QPalette::Dark,            // 16 button shadow
    QPalette::PlaceholderText, // 17 grey text
    QPalette::ButtonText,      // 18 button text
    QPalette::WindowText,      // 19 inactive caption text
    QPalette::Light,           // 20 button highlight
    QPalette::Shadow,          // 21 dark 3-D shadow
    QPalette::Midlight,        // 22 3-D light
    QPalette::ToolTipText,     // 23 info text
    QPalette::ToolTipBase,     // 24 info background
    QPalette::Window,          // 25 unused
    QPalette::Link,            // 26 hot light
    QPalette::Highlight,       // 27 active caption gradient
    QPalette::Mid,             // 28 inactive caption gradient
    QPalette::Highlight,       // 29 menu highlight
    QPalette::Window,          // 30 menu bar
};

} // namespace

QColor ColorToQColor(TColor color)
{
  if (color == clNone)
    return QColor(Qt::transparent);
  if (color & kSystemColor) {
    const std::size_t index = color & 0xFF;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(index < kSystemRoles.size() ? kSystemRoles[index] : QPalette::Window);
  }
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
