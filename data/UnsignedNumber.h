#pragma once

#include <cstdint>
#include <string_view>

namespace DataInternal {

// An unsigned decimal number as the data files write it: an optional "+",
// then decimal digits only, the value fitting 64 bits. A minus sign, an
// exponent, a fraction or any trailing character makes it no number.
bool parseUnsigned(std::string_view token, std::uint64_t& value);

} // namespace DataInternal
