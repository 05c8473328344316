#pragma once
// Math library calls that report their errors instead of passing on a NaN or an infinity
// unnoticed. A domain or range error writes
//   Math error! Type: <type> in "<function>" with args: <arg1>, <arg2>
// to the program log and the call returns -1.0. One-argument functions log 0 as the second
// argument. The caller's last error code, errno and floating-point flags are kept.

// The error types of the log line, numbered as the classic math error hook numbers them. Its
// types 5 (total) and 6 (partial loss of significance) never occur: the C library reports
// neither.
enum MathErrorType : int {
  kMathDomain = 1,      // argument outside the domain: sqrt(-1)
  kMathSingularity = 2, // pole: log(0)
  kMathOverflow = 3,    // result too large: exp(1000)
  kMathUnderflow = 4,   // result too small: exp(-1000)
};

using MathFunction1 = double (*)(double);
using MathFunction2 = double (*)(double, double);

// Calls function; name is the function's name for the log line.
double CheckedMath(const char* name, MathFunction1 function, double arg);
double CheckedMath(const char* name, MathFunction2 function, double arg1, double arg2);

double CheckedSqrt(double value);
