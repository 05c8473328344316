#pragma once
// How a stored text reads when a number is asked of it.

#include <cstdint>
#include <string_view>

// The text as an integer literal of a type byteWidth bytes wide (1, 2 or 4): "-" (signed types
// only), 'c, "chars, 0x hex, leading-0 octal, b/h suffixes, decimal. Anything that is not a
// digit or a letter makes it 0. The result wraps at 32 bits; callers keep the low bytes.
std::uint32_t ParseNumberLiteral(std::string_view text, int byteWidth, bool isSigned);

// The longest leading part of the text that forms a decimal real number; 0 when there is none.
double ParseLeadingReal(std::string_view text);
