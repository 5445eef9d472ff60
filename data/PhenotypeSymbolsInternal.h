#pragma once

#include <cstddef>
#include <string_view>

namespace DataInternal {

// The tokens that stand for a missing phenotype value, in the order in which
// messages list them. Views with their lengths: every value read is compared
// with them.
constexpr std::string_view missingPhenoSymbols[] = {".", "?", "-", "N/A"};
const std::size_t numMissingPhenoSymbols = sizeof(missingPhenoSymbols) / sizeof(missingPhenoSymbols[0]);

} // namespace DataInternal
