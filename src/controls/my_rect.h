#pragma once
// A rectangle as the drawing code speaks of it: right and bottom are exclusive.

#include <QRect>

struct MyRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static MyRect FromQRect(const QRect& r)
  {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  bool operator==(const MyRect&) const = default;
};
