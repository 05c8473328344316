#include "timed_value.h"

#include <cmath>

double HCustomTimedValue::Value() const
{
  if (m_source)
    m_value = m_source();
  return m_value;
}

void HCustomTimedValue::SetValue(double value)
{
  // Compared with the value as it reads now: a source may have moved it since the last store.
  if (value == Value())
    return;
  m_value = m_sink ? m_sink(value) : value;
  if (OnChange)
    OnChange(this);
}

double HCustomTimedValue::TimeValue() const
{
  const double value = Value();
  return std::isfinite(value) ? value : 0.0;
}

void HCustomTimedValue::SetTimeValue(double value)
{
  if (std::isfinite(value))
    SetValue(value);
}
