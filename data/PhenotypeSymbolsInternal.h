#pragma once

#include <cstddef>

namespace DataInternal {

// The tokens that stand for a missing phenotype value, in the order in which
// messages list them.
const char* const missingPhenoSymbols[] = {".", "?", "-", "N/A"};
const std::size_t numMissingPhenoSymbols = sizeof(missingPhenoSymbols) / sizeof(missingPhenoSymbols[0]);

} // namespace DataInternal
