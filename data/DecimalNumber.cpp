#include "DecimalNumberInternal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace DataInternal {

namespace {

std::string_view leadingDigits(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        ++length;
    }
    return text.substr(0, length);
}

// Whether a decimal number without sign, not 0, lies below 1: as 0.d... x
// 10^e with a first digit d other than 0, it does exactly when e <= 0.
// Exponents far beyond the length of any token all say the same, so they are
// capped.
bool belowOne(std::string_view number) {
    const std::string_view integer = leadingDigits(number);
    number.remove_prefix(integer.size());
    std::string_view fraction;
    if (!number.empty() && number.front() == '.') {
        fraction = leadingDigits(number.substr(1));
        number.remove_prefix(1 + fraction.size());
    }
    // What is left is the exponent, if any: "e" or "E", a sign, digits.
    std::int64_t exponent = 0;
    if (!number.empty()) {
        number.remove_prefix(1);
        const bool negative = number.front() == '-';
        if (negative || number.front() == '+') {
            number.remove_prefix(1);
        }
        const std::int64_t cap = std::int64_t(1) << 40;
        for (const char c : number) {
            exponent = exponent < cap ? exponent * 10 + (c - '0') : cap;
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::size_t integerZeros = std::min(integer.find_first_not_of('0'), integer.size());
    const std::int64_t position = integerZeros < integer.size()
                                      ? static_cast<std::int64_t>(integer.size() - integerZeros)
                                      : -static_cast<std::int64_t>(fraction.find_first_not_of('0'));
    return position + exponent <= 0;
}

} // namespace

bool parseDecimalFloat(std::string_view token, float& value) {
    const char* p = token.data();
    const char* const end = p + token.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    // The conversion below takes a minus sign of its own: a second sign.
    if (p != end && *p == '-') {
        return false;
    }
    float result = 0.0f;
    const std::from_chars_result converted = std::from_chars(p, end, result);
    if (converted.ptr != end) {
        return false;
    }
    // The conversion tells a number too small for a float from one too large
    // only by its text.
    const std::string_view number(p, static_cast<std::size_t>(end - p));
    if (converted.ec == std::errc::result_out_of_range && belowOne(number)) {
        result = 0.0f;
    } else if (converted.ec != std::errc() || !std::isfinite(result)) {
        return false;
    }
    value = negative ? -result : result;
    return true;
}

} // namespace DataInternal
