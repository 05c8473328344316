/*
 * Turns a stored setting text into a number. ParseNumberLiteral picks the literal form from the
 * text's first and last characters, then either takes character codes or hands the digits to
 * ReadDigits with a base. ParseLeadingReal checks the start by hand and leaves the rest to
 * std::from_chars. Text that fits no form gives 0 instead of an error.
 */
#include "number_literal.h"

#include <charconv>

namespace {

// Plain ASCII: the user's locale must not change how a setting reads.
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Each new character comes in at the low end.
std::uint32_t PackCharacters(std::string_view text, int byteWidth)
{
  std::uint32_t value = 0;
  // Only the first byteWidth characters count: with width 2 the text ABC packs as 'A' * 256 + 'B',
  // and C is dropped.
  for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(byteWidth); ++i)
    value = (value << 8) | static_cast<unsigned char>(text[i]);
  return value;
}

// Read from the last digit backwards; a letter counts 10 for a, 11 for b and so on, even
// beyond the base.
std::uint32_t ReadDigits(std::string_view digits, std::uint32_t base)
{
  std::uint32_t value = 0;
  std::uint32_t weight = 1;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const char c = *it;
    std::uint32_t digit = 0;
    if (IsDigit(c))
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'z')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'Z')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return 0;
    // For "1f" in base 16, f adds 15 × 1, then 1 adds 1 × 16, giving 31. Value and weight wrap at
    // 32 bits on long inputs, and empty digits give 0.
    value += digit * weight;
    weight *= base;
  }
  return value;
}

std::uint32_t ParseUnsignedLiteral(std::string_view text, int byteWidth)
{
  if (text.empty())
    return 0;
  if (text.front() == '\'')
    return text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
  if (text.front() == '"')
    return PackCharacters(text.substr(1), byteWidth);
  text = TrimTrailingBlanks(text);
  // The 0x prefix is tried before the suffixes, so "0x1b" is hex 27, not binary. The b suffix is
  // tested before the leading 0, so "0101b" is binary 5. A lone "0" reads as octal with no digits,
  // which is 0.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ReadDigits(text.substr(2), 16);
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
    return ReadDigits(text.substr(0, text.size() - 1), 16);
  if (!text.empty() && (text.back() == 'b' || text.back() == 'B'))
    return ReadDigits(text.substr(0, text.size() - 1), 2);
  if (!text.empty() && text.front() == '0')
    return ReadDigits(text.substr(1), 8);
  return ReadDigits(text, 10);
}

} // namespace

std::uint32_t ParseNumberLiteral(std::string_view text, int byteWidth, bool isSigned)
{
  // Negation wraps: "-1" gives 0xFFFFFFFF, whose low byte is 0xFF for a 1-byte type. For an
  // unsigned type the minus reaches ReadDigits and makes the result 0.
  if (isSigned && !text.empty() && text.front() == '-')
    return 0u - ParseUnsignedLiteral(text.substr(1), byteWidth);
  return ParseUnsignedLiteral(text, byteWidth);
}

double ParseLeadingReal(std::string_view text)
{
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  // from_chars also takes "inf" and "nan", which are not decimal numbers.
  const std::size_t first = text.find_first_not_of('-');
  // first is 0 or 1, after the one minus allowed. Two minus signs, nothing after them, or a first
  // character other than a digit or point give 0, so "inf" and "--5" never reach from_chars.
  if (first > 1 || first >= text.size()
      || !(IsDigit(text[first]) || text[first] == '.'))
    return 0;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that cannot continue the number, so "2.5 cm" gives
  // 2.5; an out-of-range value sets ec and gives 0.
  return result.ec == std::errc() ? value : 0;
}
