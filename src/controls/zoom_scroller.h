#pragma once
// A zoom bar whose range and window are also reachable as timed values through its Info: a read
// asks the bar, a write goes through the bar's setter (so it is clamped as the setter clamps).
// The value graph owns a horizontal and a vertical one and offers their Info as its HScroller
// and VScroller.

#include "timed_value.h"
#include "zoomler.h"

class HCustomZoomScrollerInfo {
public:
  // bar may be null: the values are then plain numbers and the bar's settings read false or 0.
  explicit HCustomZoomScrollerInfo(TZoomler* bar);
  HCustomZoomScrollerInfo(const HCustomZoomScrollerInfo&) = delete;
  HCustomZoomScrollerInfo& operator=(const HCustomZoomScrollerInfo&) = delete;
  virtual ~HCustomZoomScrollerInfo() = default;

  HTimedValue& Min() { return m_min; }
  HTimedValue& Max() { return m_max; }
  HTimedValue& Start() { return m_start; }
  HTimedValue& Finish() { return m_finish; }
  HTimedValue& Step() { return m_step; }
  bool DblClkEnable() const;
  void SetDblClkEnable(bool enable);
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle style);
  Qt::Orientation Orientation() const;
  void SetOrientation(Qt::Orientation orientation);

  void SetRange(double min, double max, double start, double finish);
  // Copies range, window and step through the setters, then the bar's settings.
  void Assign(HCustomZoomScrollerInfo& source);

private:
  void Hook(HTimedValue& value, double (TZoomler::*get)() const, void (TZoomler::*set)(double));

  TZoomler* m_bar;
  HTimedValue m_min;
  HTimedValue m_max;
  HTimedValue m_start;
  HTimedValue m_finish;
  HTimedValue m_step;
};

class HZoomScrollerInfo : public HCustomZoomScrollerInfo {
public:
  using HCustomZoomScrollerInfo::HCustomZoomScrollerInfo;
};

class HCustomZoomScroller : public TZoomler {
  Q_OBJECT

public:
  explicit HCustomZoomScroller(QWidget* parent = nullptr) : TZoomler(parent), m_info(this) {}

  HZoomScrollerInfo& Info() { return m_info; }
  void SetInfo(HZoomScrollerInfo& info) { m_info.Assign(info); }

private:
  HZoomScrollerInfo m_info;
};

class HZoomScroller : public HCustomZoomScroller {
  Q_OBJECT

public:
  using HCustomZoomScroller::HCustomZoomScroller;
};
