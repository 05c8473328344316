#pragma once
// Drawing on a QPainter the way the controls' drawing code expects: rectangles exclude their
// right and bottom edges, a line leaves out its end point, the canvas keeps a current pen, brush,
// font and pen position, text is drawn with a transparent background unless asked otherwise,
// and two colour values are special for the *Color helpers: clNone draws nothing and ColorAsIs
// keeps the current colour.

#include "colors.h"
#include "gdi_objects.h"
#include "my_rect.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <span>

class QPainter;

class HCanvas {
public:
  explicit HCanvas(QPainter& painter);
  HCanvas(const HCanvas&) = delete;
  HCanvas& operator=(const HCanvas&) = delete;

  QPainter& Painter() { return m_painter; }
  HPen& Pen() { return m_pen; }
  HBrush& Brush() { return m_brush; }
  HFont& Font() { return m_font; }

  void MoveTo(int x, int y) { m_penPos = QPoint(x, y); }
  QPoint PenPos() const { return m_penPos; }
  // A line from the pen position to (x, y), that point left out; (x, y) becomes the position.
  void LineTo(int x, int y);
  // Outline with the pen, inside with the brush; covers Left..Right-1 and Top..Bottom-1.
  void Rectangle(const MyRect& r);
  // The rectangle filled with the brush, no outline.
  void FillRect(const MyRect& r);
  // The ellipse within r, outlined with the pen and filled with the brush.
  void Ellipse(const MyRect& r);
  // A rectangle with corners rounded to ellipses of cornerWidth x cornerHeight.
  void RoundRect(const MyRect& r, int cornerWidth, int cornerHeight);
  // The closed polygon, outlined with the pen and filled with the brush.
  void Polygon(std::span<const QPoint> points);
  // Inverts every pixel in r (exclusive or with white).
  void InvertRect(const MyRect& r);

  bool TextTransparent() const { return m_textTransparent; }
  // An opaque text background is filled with the brush colour.
  void SetTextTransparent(bool transparent) { m_textTransparent = transparent; }
  // The size of text laid out in a box of the given width; flags are Qt::AlignmentFlag and
  // Qt::TextFlag values. Without Qt::TextWordWrap the width is the longest line's.
  QSize MeasureText(int width, int flags, const QString& text) const;
  // Draws text in the box with the current font and its colour.
  void DrawText(const MyRect& box, int flags, const QString& text);

  void SetClipRect(const MyRect& r);
  void ResetClip();

  // A size in screen pixels converted for this canvas's device (truncating).
  int ScaleToDeviceX(int v) const;
  int ScaleToDeviceY(int v) const;

private:
  void ApplyPen(bool withBrush);
  void PlotThinLine(QPoint from, QPoint to);

  QPainter& m_painter;
  HPen m_pen;
  HBrush m_brush;
  HFont m_font;
  QPoint m_penPos;
  bool m_textTransparent = true;
};

// Scoped savers: each restores one of the canvas's drawing objects when it goes.
class HPenSaver {
public:
  explicit HPenSaver(HCanvas& canvas) : m_canvas(canvas), m_saved(canvas.Pen()) {}
  ~HPenSaver() { m_canvas.Pen() = m_saved; }
  HPenSaver(const HPenSaver&) = delete;
  HPenSaver& operator=(const HPenSaver&) = delete;

private:
  HCanvas& m_canvas;
  HPen m_saved;
};

class HBrushSaver {
public:
  explicit HBrushSaver(HCanvas& canvas) : m_canvas(canvas), m_saved(canvas.Brush()) {}
  ~HBrushSaver() { m_canvas.Brush() = m_saved; }
  HBrushSaver(const HBrushSaver&) = delete;
  HBrushSaver& operator=(const HBrushSaver&) = delete;

private:
  HCanvas& m_canvas;
  HBrush m_saved;
};

class HFontSaver {
public:
  explicit HFontSaver(HCanvas& canvas) : m_canvas(canvas), m_saved(canvas.Font()) {}
  ~HFontSaver() { m_canvas.Font() = m_saved; }
  HFontSaver(const HFontSaver&) = delete;
  HFontSaver& operator=(const HFontSaver&) = delete;

private:
  HCanvas& m_canvas;
  HFont m_saved;
};

// The drawing helpers. A colour other than ColorAsIs becomes the pen's (lines, outlines) or the
// brush's (fills) colour and stays so; clNone draws nothing.

// Moves to (x0, y0) and draws to (x1, y1), the end point left out.
void DrawLine(HCanvas& canvas, int x0, int y0, int x1, int y1, TColor color);
// The one-pixel outline just inside r.
void FrameRectColor(HCanvas& canvas, const MyRect& r, TColor color);
void FillRectColor(HCanvas& canvas, const MyRect& r, TColor color);
// Fills and outlines, in one colour, the ellipse in (Left, Top, Right + 1, Bottom + 1).
void FillEllipseColor(HCanvas& canvas, const MyRect& r, TColor color);
// Only the outline of that ellipse, with the current pen width.
void FrameEllipseColor(HCanvas& canvas, const MyRect& r, TColor color);
// Fills and outlines, in one colour, r with rounded corners of the given diameter.
void FillRoundRectColor(HCanvas& canvas, const MyRect& r, int corner, TColor color);
