#pragma once

#include <string_view>

namespace DataInternal {

// A decimal number as the phenotype files write it: an optional sign, digits
// with an optional decimal point (at least one digit), then an optional
// exponent ("e" or "E", an optional sign, digits); nothing else, no white
// space, hexadecimal, "inf" or "nan". The value is the float nearest to it
// (ties to even); one too large for a float is no number, one too small is 0
// with its sign.
bool parseDecimalFloat(std::string_view token, float& value);

} // namespace DataInternal
