#pragma once

#include <cstddef>
#include <cstdint>

namespace Gwas {
namespace Vorq {

// The pass over the subjects that feeds Count combinations sharing their
// prefix: each position's score goes to its cell in each combination's
// table, positions in order, so every cell gets its additions in the order
// of one pass per combination; the score is read once for all of them.
// indexes[k] holds the cell index of every position in combination k.
template <std::size_t Count, class Index>
void addScores(const float* scores, std::size_t numPositions, const Index* const* indexes, float* const* tables) {
    float* sums[Count];
    const Index* cells[Count];
    for (std::size_t k = 0; k < Count; ++k) {
        sums[k] = tables[k];
        cells[k] = indexes[k];
    }
    for (std::size_t i = 0; i < numPositions; ++i) {
        const float score = scores[i];
#pragma GCC unroll 4
        for (std::size_t k = 0; k < Count; ++k) {
            sums[k][cells[k][i]] += score;
        }
    }
}

} // namespace Vorq
} // namespace Gwas
