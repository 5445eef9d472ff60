#pragma once

#include <cstddef>
#include <cstdint>

namespace Gwas {
namespace Vorq {

// The pass over the subjects that feeds Count combinations sharing their
// prefix: each position's score goes to its cell in each combination's
// table, positions in order, so every cell gets its additions in the order
// of one pass per combination; the prefix and the score are read once for
// all of them. lastCodes holds four codes per position (decodeFour), the
// first Count of which are read.
template <std::size_t Count, class Code>
void addScores(const std::uint32_t* prefix, const float* scores, std::size_t numPositions, const Code* lastCodes,
               float* const* tables) {
    float* sums[Count];
    for (std::size_t k = 0; k < Count; ++k) {
        sums[k] = tables[k];
    }
    for (std::size_t i = 0; i < numPositions; ++i) {
        const std::size_t base = prefix[i];
        const float score = scores[i];
        const Code* codes = &lastCodes[4 * i];
#pragma GCC unroll 4
        for (std::size_t k = 0; k < Count; ++k) {
            sums[k][base + codes[k]] += score;
        }
    }
}

} // namespace Vorq
} // namespace Gwas
