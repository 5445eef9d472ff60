/*
 * Builds the subject order a scan uses: cases, whose scores are at or above the threshold, come
 * first and controls after. Each block is shuffled on its own by hostRandom, so a seed fixes the
 * order.
 */
#include "ShuffleMap.h"

#include <cstdint>
#include <utility>

#include "RandomShuffle.h"

namespace Gwas {
namespace Vorq {

namespace {

void moveCasesFirst(unsigned int* order, std::size_t count, const float* values, float threshold) {
    if (count == 0) {
        return;
    }
    std::size_t j = 0;
    std::size_t i = count - 1;
    // Partition from both ends: i steps back over controls, while cases are swapped to j and i is
    // rechecked. Flags N, C, N, C on subjects 0..3 end as 3, 1, 2, 0.
    while (j < i) {
        if (values[order[i]] >= threshold) {
            std::swap(order[j], order[i]);
            ++j;
        } else {
            --i;
        }
    }
}

} // namespace

std::size_t countCases(const Score& score) {
    const std::size_t count = score.subjects()->size();
    const float* values = score.values().get();
    std::size_t numCases = 0;
    for (std::size_t i = 0; i < count; ++i) {
        numCases += values[i] >= score.threshold() ? 1 : 0;
    }
    return numCases;
}

boost::shared_array<unsigned int> createShuffleMap(const Score& score) {
    const std::size_t count = score.subjects()->size();
    const float* values = score.values().get();
    boost::shared_array<unsigned int> order(new unsigned int[count]);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = static_cast<unsigned int>(i);
    }
    moveCasesFirst(order.get(), count, values, score.threshold());
    // Uses the same >= test as the partition, so the first numCases entries are exactly the cases;
    // NaN scores count as controls.
    const std::size_t numCases = countCases(score);
    if (numCases > 0) {
        randomShuffle(order.get(), static_cast<std::uint32_t>(numCases));
    }
    if (numCases < count) {
        randomShuffle(order.get() + numCases, static_cast<std::uint32_t>(count - numCases));
    }
    return order;
}

} // namespace Vorq
} // namespace Gwas
