/*
 * Parses unsigned decimal tokens digit by digit, refusing a value rather than letting it wrap past
 * 64 bits.
 */
#include "UnsignedNumberInternal.h"

#include <limits>

namespace DataInternal {

bool parseUnsigned(std::string_view token, std::uint64_t& value) {
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    if (token.empty()) {
        return false;
    }
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t result = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned int digit = static_cast<unsigned int>(c - '0');
        // Checked before multiplying: with result 1844674407370955161, digit 5 still fits, while
        // digit 6 exceeds the 64-bit maximum and is refused.
        if (result > (max - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

bool parsePrefixedUnsigned(std::string_view token, std::string_view prefix, std::uint64_t& value) {
    // The prefix must match exactly, case included; a token of only "Chr" leaves an empty rest,
    // which is refused.
    return token.substr(0, prefix.size()) == prefix && parseUnsigned(token.substr(prefix.size()), value);
}

} // namespace DataInternal
