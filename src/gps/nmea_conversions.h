#pragma once
// The conversions of field text shared by the sentence handlers. Each gives exactly what the
// C library call it names gives in the "C" locale ('.' as decimal point, whatever locale the
// program runs in), and takes a short path for the plain digits that fill real sentences.

#include <cstddef>

// The field after the blanks some receivers write before it (" 222519").
inline const char* SkipBlanks(const char* text)
{
  while (*text == ' ')
    ++text;
  return text;
}
// The length of the field without the blanks after it ("080407 " is 6 long).
size_t TrimmedLength(const char* text);

// strtod: leading blanks skipped, 0 when the text holds no number.
double ReadNumber(const char* text);
// atol: blanks, sign, decimal digits up to the first other character.
long ReadIntegerSlowly(const char* text);
// The same; inline because a satellite sentence holds twenty of them, nearly all a few plain
// digits, which this reads without the call.
inline long ReadInteger(const char* text)
{
  constexpr int kLongDigits = 18; // always fit a long
  auto digitAt = [text](int n) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[n])) - '0';
  };
  if (*text == 0)
    return 0;
  unsigned digit = digitAt(0);
  if (digit > 9)
    return ReadIntegerSlowly(text);
  long value = digit;
  for (int n = 1; n < kLongDigits; ++n) {
    digit = digitAt(n);
    if (digit > 9)
      return value;
    value = value * 10 + digit;
  }
  return ReadIntegerSlowly(text);
}
// The two characters from position (0, 2 or 4) read as an integer: hh, mm, ss of hhmmss.
// 0 when the group lies beyond the end of the text.
int ReadTwoDigits(const char* text, int position);
// ddmm.mmmm (degreeDigits 2) or dddmm.mmmm (3) as decimal degrees.
double ReadAngle(const char* text, int degreeDigits);
// ReadAngle that refuses what is no angle: anything but the degree digits and the minutes (at
// most two whole digits, a decimal point and digits; blanks around the field allowed), so no
// sign, exponent or extra degree digit; minutes of 60 or more; more than 90 (2 degree digits)
// or 180 (3) degrees. False leaves value unchanged.
bool ReadCheckedAngle(const char* field, int degreeDigits, double& value);
// Negates value when the hemisphere field begins with the negative letter ('S' or 'W').
void ApplyHemisphere(double& value, const char* hemisphere, char negative);
