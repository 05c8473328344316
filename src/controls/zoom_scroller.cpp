#include "zoom_scroller.h"

HCustomZoomScrollerInfo::HCustomZoomScrollerInfo(TZoomler* bar) : m_bar(bar)
{
  Hook(m_min, &TZoomler::Min, &TZoomler::SetMin);
  Hook(m_max, &TZoomler::Max, &TZoomler::SetMax);
  Hook(m_start, &TZoomler::Start, &TZoomler::SetStart);
  Hook(m_finish, &TZoomler::Finish, &TZoomler::SetFinish);
  Hook(m_step, &TZoomler::Step, &TZoomler::SetStep);
}

void HCustomZoomScrollerInfo::Hook(HTimedValue& value, double (TZoomler::*get)() const,
                                   void (TZoomler::*set)(double))
{
  if (m_bar == nullptr)
    return;
  // The lambdas hold the bar itself, not this: g++ 12 with -fsanitize=vptr miscompiles a call
  // through a member-function pointer on a member read through a polymorphic this (the object
  // is loaded only on the virtual-function path, then used on both).
  value.SetSource([bar = m_bar, get] { return (bar->*get)(); });
  value.SetSink([bar = m_bar, get, set](double v) {
    (bar->*set)(v);
    return (bar->*get)();
  });
}

bool HCustomZoomScrollerInfo::DblClkEnable() const
{
  return m_bar != nullptr && m_bar->DblClkEnable();
}

void HCustomZoomScrollerInfo::SetDblClkEnable(bool enable)
{
  if (m_bar != nullptr)
    m_bar->SetDblClkEnable(enable);
}

TBorderStyle HCustomZoomScrollerInfo::BorderStyle() const
{
  return m_bar == nullptr ? bsNone : m_bar->BorderStyle();
}

void HCustomZoomScrollerInfo::SetBorderStyle(TBorderStyle style)
{
  if (m_bar != nullptr)
    m_bar->SetBorderStyle(style);
}

Qt::Orientation HCustomZoomScrollerInfo::Orientation() const
{
  return m_bar == nullptr ? Qt::Horizontal : m_bar->Orientation();
}

void HCustomZoomScrollerInfo::SetOrientation(Qt::Orientation orientation)
{
  if (m_bar != nullptr)
    m_bar->SetOrientation(orientation);
}

void HCustomZoomScrollerInfo::SetRange(double min, double max, double start, double finish)
{
  if (m_bar != nullptr)
    m_bar->SetRange(min, max, start, finish);
}

void HCustomZoomScrollerInfo::Assign(HCustomZoomScrollerInfo& source)
{
  // A new range wholly above the old one takes its Max first, or the Min setter would push the
  // new Min below the old Max.
  const double min = source.Min().Value();
  const double max = source.Max().Value();
  if (min >= m_max.Value()) {
    m_max.SetValue(max);
    m_min.SetValue(min);
  } else {
    m_min.SetValue(min);
    m_max.SetValue(max);
  }
  m_start.SetValue(source.Start().Value());
  m_finish.SetValue(source.Finish().Value());
  m_step.SetValue(source.Step().Value());
  SetDblClkEnable(source.DblClkEnable());
  SetOrientation(source.Orientation());
  SetBorderStyle(source.BorderStyle());
}
