#pragma once
// A real value with a change event that settings may show as a number or as a date-time (a day
// number: days since 30 December 1899, the time of day as the fraction). The graph controls keep
// every range, step and width in one. An owner can hook in a source, asked on every read, and a
// sink, which turns every written value into the one stored.

#include <functional>

class HCustomTimedValue {
public:
  using Source = std::function<double()>;
  using Sink = std::function<double(double)>;

  explicit HCustomTimedValue(double value = 0) : m_value(value) {}
  HCustomTimedValue(const HCustomTimedValue&) = delete;
  HCustomTimedValue& operator=(const HCustomTimedValue&) = delete;
  virtual ~HCustomTimedValue() = default;

  double Value() const;
  // Stores value (or what the sink makes of it) and fires OnChange, unless it equals the current
  // value.
  void SetValue(double value);
  // The same number seen as a date-time; a value that is no date-time (infinite, not a number)
  // reads as 0 and is not written.
  double TimeValue() const;
  void SetTimeValue(double value);
  // Sets the number without the sink and without OnChange.
  void StoreSilently(double value) { m_value = value; }
  // Copies the other value's number through SetValue.
  void Assign(const HCustomTimedValue& source) { SetValue(source.Value()); }

  void SetSource(Source source) { m_source = std::move(source); }
  void SetSink(Sink sink) { m_sink = std::move(sink); }

  std::function<void(HCustomTimedValue* sender)> OnChange;

private:
  mutable double m_value;
  Source m_source;
  Sink m_sink;
};

class HTimedValue : public HCustomTimedValue {
public:
  using HCustomTimedValue::HCustomTimedValue;
};
