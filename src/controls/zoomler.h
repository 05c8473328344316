#pragma once
// A zoom bar: a scroll bar over the range [Min, Max] whose thumb shows the visible window
// [Start, Finish]. Dragging the thumb scrolls, dragging either of its ends zooms, the arrow
// buttons step by Step and repeat while held (after 500 ms, then every 50 ms), a click on the
// track pages toward it, and a double click outside the thumb and buttons shows the whole range.

#include "canvas.h"
#include "zoom_geometry.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QMouseEvent;

enum TBorderStyle { bsNone, bsSingle };

class TZoomler : public QWidget {
  Q_OBJECT

public:
  using NotifyEvent = std::function<void(TZoomler* sender)>;
  using MouseEvent = std::function<void(TZoomler* sender, QMouseEvent* event)>;
  enum DragModes { dmNone = 0, dmLowEnd = 1, dmHighEnd = 2, dmThumb = 3 };

  explicit TZoomler(QWidget* parent = nullptr);

  double Min() const { return m_min; }
  // A Min at or above Max becomes Max - Step.
  void SetMin(double value);
  double Max() const { return m_max; }
  // A Max at or below Min becomes Min + Step.
  void SetMax(double value);
  double Start() const { return m_start; }
  // A Start below Min becomes Min; any other is kept, also one at or past Finish.
  void SetStart(double value);
  double Finish() const { return m_finish; }
  // A Finish above Max becomes Max; any other is kept.
  void SetFinish(double value);
  // The arrow buttons' step and the narrowest window a drag leaves.
  double Step() const { return m_step; }
  void SetStep(double value) { m_step = value; }
  bool DblClkEnable() const { return m_dblClkEnable; }
  void SetDblClkEnable(bool enable) { m_dblClkEnable = enable; }
  TBorderStyle BorderStyle() const { return m_borderStyle; }
  // bsSingle draws a sunken two-pixel frame.
  void SetBorderStyle(TBorderStyle style);
  Qt::Orientation Orientation() const { return m_orientation; }
  void SetOrientation(Qt::Orientation orientation);

  // Stores all four as given, unchecked.
  void SetRange(double min, double max, double start, double finish);
  // Moves the window inside the range, keeping its width where the range allows.
  void SetWindow(double start, double finish);

  int ThumbStart() const { return m_thumb.start; }
  int ThumbEnd() const { return m_thumb.end; }
  int DragMode() const { return m_dragMode; }
  bool LowButtonPressed() const { return m_lowPressed; }
  bool HighButtonPressed() const { return m_highPressed; }
  bool IsRepeating() const { return m_repeat.isActive(); }
  int RepeatInterval() const { return m_repeat.interval(); }
  // What each tick of the repeat timer does: replays the held button's press, now every 50 ms.
  void RepeatTick();

  void setVisible(bool visible) override;
  QSize sizeHint() const override;

  // Every completed change of the window or range.
  NotifyEvent OnChanged;
  // Each step of dragging an end of the thumb.
  NotifyEvent OnZooming;
  // Each step of dragging the whole thumb.
  NotifyEvent OnScrolling;
  NotifyEvent OnVisibleChanged;
  // The widget's own mouse events, before the bar acts on them.
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MouseEvent OnMouseMove;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool IsVertical() const { return m_orientation == Qt::Vertical; }
  int Length() const { return IsVertical() ? height() : width(); }
  void UpdateThumb();
  // Thumb, repaint and OnChanged after a completed change.
  void Changed();
  void Notify(const NotifyEvent& event);
  void Press(QPoint pos, bool doubleClick);
  void PageLow(int p);
  void PageHigh(int p);
  void StepDown();
  void StepUp();
  void StartRepeat(QPoint pos);
  void Drag(int p);
  bool DragLowEnd(double delta);
  bool DragHighEnd(double delta);
  bool DragThumb(double delta);
  void UpdateCursorShape(QPoint pos);
  void Paint(HCanvas& canvas);
  void PaintHorizontal(HCanvas& canvas, int m);
  void PaintVertical(HCanvas& canvas, int m);

  double m_min = 1;
  double m_max = 100;
  double m_start = 30;
  double m_finish = 72;
  double m_step = 1;
  bool m_dblClkEnable = true;
  TBorderStyle m_borderStyle = bsNone;
  Qt::Orientation m_orientation = Qt::Horizontal;
  ThumbPos m_thumb;
  int m_dragMode = dmNone;
  int m_last = 0;
  QTimer m_repeat;
  QPoint m_storedPress;
  bool m_lowPressed = false;
  bool m_highPressed = false;
};
