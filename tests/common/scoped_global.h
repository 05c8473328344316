#pragma once
// Globals that a test sets for its length (the log sink, the prompt, the progress sink, the
// clock, the TZ variable): the guard sets the global and gives it back what it held when the
// test ends, so that no test leaves its set-up to the next.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

template <class T>
class ScopedGlobal {
public:
  // Sets the global and returns what it held.
  using Setter = T (*)(T);

  ScopedGlobal(Setter set, std::type_identity_t<T> value)
      : m_set(set), m_previous(set(std::move(value)))
  {
  }
  ~ScopedGlobal() { m_set(std::move(m_previous)); }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
  Setter m_set;
  T m_previous;
};

// The TZ variable's value; none when it is not set, which the C library reads as UTC.
using ZoneName = std::optional<std::string>;

// Sets TZ, which the C library's local time follows at once, and returns what it was.
inline ZoneName SetZoneName(ZoneName zone)
{
  ZoneName previous;
  if (const char* current = getenv("TZ"))
    previous = current;
  if (zone)
    setenv("TZ", zone->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  return previous;
}
