#include "nmea_conversions.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Up to 15 digits a decimal mantissa is an exact double, and so is 10^k up to k = 22: one
// division then rounds correctly, as strtod does.
constexpr int kExactDigits = 15;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

locale_t CLocale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// A number whose text goes on with an exponent or a hexadecimal prefix needs strtod itself.
bool MayContinueNumber(char c)
{
  return c == 'e' || c == 'E' || c == 'x' || c == 'X';
}

} // namespace

double ReadNumber(const char* text)
{
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  uint64_t mantissa = 0;
  int digits = 0;
  int fraction = 0;
  for (; IsDigit(*p); ++p, ++digits)
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  if (*p == '.') {
    for (++p; IsDigit(*p); ++p, ++digits, ++fraction)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (digits == 0 || digits > kExactDigits || fraction > kMaxPower || MayContinueNumber(*p))
    return strtod_l(text, nullptr, CLocale());
  const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
  return negative ? -value : value;
}

size_t TrimmedLength(const char* text)
{
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == ' ')
    --length;
  return length;
}

long ReadIntegerSlowly(const char* text)
{
  return strtol_l(text, nullptr, 10, CLocale());
}

int ReadTwoDigits(const char* text, int position)
{
  for (int i = 0; i <= position; ++i) {
    if (text[i] == 0)
      return 0;
  }
  const char first = text[position];
  const char second = text[position + 1];
  if (IsDigit(first) && IsDigit(second))
    return (first - '0') * 10 + (second - '0');
  const char group[3] = {first, second, 0};
  return static_cast<int>(ReadInteger(group));
}

namespace {

struct AngleParts {
  double Degrees;
  double Minutes;
};

AngleParts SplitAngle(const char* text, int degreeDigits)
{
  char degreeText[4] = {};
  strncpy(degreeText, text, static_cast<size_t>(degreeDigits));
  const double degrees = ReadNumber(degreeText);
  const double minutes = strlen(degreeText) < static_cast<size_t>(degreeDigits)
                             ? 0.0
                             : ReadNumber(text + degreeDigits);
  return {degrees, minutes};
}

double Combine(AngleParts parts)
{
  return parts.Degrees + parts.Minutes * (1.0 / 60.0);
}

} // namespace

double ReadAngle(const char* text, int degreeDigits)
{
  return Combine(SplitAngle(text, degreeDigits));
}

namespace {

// The degree digits, then the minutes (at most two whole digits, so that no digit of the
// degrees is taken for a minute, then a decimal point with digits), then blanks.
bool IsAngleText(const char* text, int degreeDigits)
{
  constexpr int kMinuteDigits = 2;
  for (int i = 0; i < degreeDigits; ++i) {
    if (!IsDigit(text[i]))
      return false;
  }
  const char* rest = text + degreeDigits;
  for (int i = 0; i < kMinuteDigits && IsDigit(*rest); ++i)
    ++rest;
  if (*rest == '.') {
    ++rest;
    while (IsDigit(*rest))
      ++rest;
  }
  return *SkipBlanks(rest) == 0;
}

} // namespace

bool ReadCheckedAngle(const char* field, int degreeDigits, double& value)
{
  constexpr double kMinutesPerDegree = 60;
  const double limit = degreeDigits == 2 ? 90 : 180;
  const char* text = SkipBlanks(field);
  if (!IsAngleText(text, degreeDigits))
    return false;
  const AngleParts parts = SplitAngle(text, degreeDigits);
  const double angle = Combine(parts);
  if (parts.Minutes >= kMinutesPerDegree || angle > limit)
    return false;
  value = angle;
  return true;
}

void ApplyHemisphere(double& value, const char* hemisphere, char negative)
{
  if (hemisphere[0] == negative)
    value = -value;
}
