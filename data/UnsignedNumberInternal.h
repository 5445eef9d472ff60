#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Exception.h"

namespace DataInternal {

// An unsigned decimal number as the data files write it: an optional "+",
// then decimal digits only, the value fitting 64 bits. A minus sign, an
// exponent, a fraction or any trailing character makes it no number.
bool parseUnsigned(std::string_view token, std::uint64_t& value);

// Such a number right after a fixed prefix, as in "Chr12".
bool parsePrefixedUnsigned(std::string_view token, std::string_view prefix, std::uint64_t& value);

// The value of a token that must be such a number within the range of
// Number; any other token throws BadNumberException carrying the token as
// TagToken.
template <class Number, class BadNumberException, class TagToken>
Number parseUnsignedToken(const std::string& token) {
    std::uint64_t value = 0;
    if (!parseUnsigned(token, value) || value > std::numeric_limits<Number>::max()) {
        BadNumberException e;
        e << TagToken(token);
        BOOST_THROW_EXCEPTION(e);
    }
    return static_cast<Number>(value);
}

} // namespace DataInternal
