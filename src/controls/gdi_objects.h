#pragma once
// Pen, brush and font as the controls keep them: plain values plus an optional change callback,
// so that a control hears about a change made inside one of its pens. Copies take the values
// only, never the callback.

#include "colors.h"

#include <QFont>

#include <functional>

template <class Values> class HGdiObject {
public:
  HGdiObject() = default;
  explicit HGdiObject(const Values& values) : m_values(values) {}
  HGdiObject(const HGdiObject& other) : m_values(other.m_values) {}
  HGdiObject& operator=(const HGdiObject& other)
  {
    m_values = other.m_values;
    return *this;
  }

  const Values& Get() const { return m_values; }
  // Takes the other object's values and reports a difference through OnChange.
  void Assign(const HGdiObject& other)
  {
    if (m_values == other.m_values)
      return;
    m_values = other.m_values;
    Changed();
  }
  bool operator==(const HGdiObject& other) const { return m_values == other.m_values; }

  std::function<void()> OnChange;

protected:
  template <class T> void Set(T Values::*field, const T& value)
  {
    if (m_values.*field == value)
      return;
    m_values.*field = value;
    Changed();
  }

private:
  void Changed()
  {
    if (OnChange)
      OnChange();
  }

  Values m_values;
};

struct PenValues {
  TColor color = clBlack;
  int width = 1;
  Qt::PenStyle style = Qt::SolidLine; // Qt::NoPen draws no outline
  bool operator==(const PenValues&) const = default;
};

class HPen : public HGdiObject<PenValues> {
public:
  HPen() = default;
  explicit HPen(TColor color, int width = 1, Qt::PenStyle style = Qt::SolidLine)
      : HGdiObject({color, width, style})
  {
  }
  TColor Color() const { return Get().color; }
  void SetColor(TColor color) { Set(&PenValues::color, color); }
  int Width() const { return Get().width; }
  void SetWidth(int width) { Set(&PenValues::width, width); }
  Qt::PenStyle Style() const { return Get().style; }
  void SetStyle(Qt::PenStyle style) { Set(&PenValues::style, style); }
};

struct BrushValues {
  TColor color = clWhite;
  Qt::BrushStyle style = Qt::SolidPattern; // Qt::NoBrush fills nothing
  bool operator==(const BrushValues&) const = default;
};

class HBrush : public HGdiObject<BrushValues> {
public:
  HBrush() = default;
  explicit HBrush(TColor color, Qt::BrushStyle style = Qt::SolidPattern)
      : HGdiObject({color, style})
  {
  }
  TColor Color() const { return Get().color; }
  void SetColor(TColor color) { Set(&BrushValues::color, color); }
  Qt::BrushStyle Style() const { return Get().style; }
  void SetStyle(Qt::BrushStyle style) { Set(&BrushValues::style, style); }
};

struct FontValues {
  QFont font;
  TColor color = clWindowText;
  bool operator==(const FontValues&) const = default;
};

class HFont : public HGdiObject<FontValues> {
public:
  HFont() = default;
  explicit HFont(const QFont& font, TColor color = clWindowText) : HGdiObject({font, color}) {}
  const QFont& Font() const { return Get().font; }
  void SetFont(const QFont& font) { Set(&FontValues::font, font); }
  TColor Color() const { return Get().color; }
  void SetColor(TColor color) { Set(&FontValues::color, color); }
  // Height of the font in pixels of the screen.
  void SetPixelSize(int pixels)
  {
    QFont font = Font();
    font.setPixelSize(pixels);
    SetFont(font);
  }
};
