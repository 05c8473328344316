#include "checked_math.h"

#include "error.h"
#include "log.h"

#include <cerrno>
#include <cfenv>
#include <cmath>

namespace {

constexpr double kErrorResult = -1.0;

// Watches one math call: clears errno and the floating-point flags first, classifies what the
// call left there, and gives the caller's values back at the end.
class MathCallWatch {
public:
  MathCallWatch()
  {
    fegetexceptflag(&m_flags, FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    errno = 0;
  }
  ~MathCallWatch() { fesetexceptflag(&m_flags, FE_ALL_EXCEPT); }
  MathCallWatch(const MathCallWatch&) = delete;
  MathCallWatch& operator=(const MathCallWatch&) = delete;

  double Result(const char* name, double result, double arg1, double arg2) const
  {
    const int type = ErrorType(result);
    if (type == 0)
      return result;
    LogMessage("Math error! Type: %d in \"%s\" with args: %lf, %lf", type, name, arg1, arg2);
    return kErrorResult;
  }

private:
  // errno tells whether the library saw an error (a domain or a range error); within a range
  // error the flags tell a pole from an overflow, and the result an overflow from an underflow.
  static int ErrorType(double result)
  {
    if (errno == EDOM)
      return kMathDomain;
    if (errno != ERANGE)
      return 0;
    if (fetestexcept(FE_DIVBYZERO))
      return kMathSingularity;
    return std::isinf(result) ? kMathOverflow : kMathUnderflow;
  }

  HSaveError m_error; // restores errno and the last error code
  std::fexcept_t m_flags{};
};

} // namespace

double CheckedMath(const char* name, MathFunction1 function, double arg)
{
  const MathCallWatch watch;
  return watch.Result(name, function(arg), arg, 0);
}

double CheckedMath(const char* name, MathFunction2 function, double arg1, double arg2)
{
  const MathCallWatch watch;
  return watch.Result(name, function(arg1, arg2), arg1, arg2);
}

double CheckedSqrt(double value)
{
  return CheckedMath(
      "sqrt", [](double x) { return std::sqrt(x); }, value);
}
