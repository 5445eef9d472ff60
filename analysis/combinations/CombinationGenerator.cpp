#include "CombinationGenerator.h"

namespace Gwas {
namespace Vorq {

CombinationGenerator::CombinationGenerator(std::uint32_t dim, std::uint32_t numSnps)
    : dim_(dim), numSnps_(numSnps), combination_(dim) {}

void positionBeforeFirstCombination(std::uint32_t* a, std::uint32_t m) {
    for (std::uint32_t i = 0; i + 1 < m; ++i) {
        a[i] = i;
    }
    // For m = 1 this wraps to the largest value, which the first advance
    // turns into 0.
    a[m - 1] = m - 2;
}

bool advanceCombination(std::uint32_t* a, std::uint32_t m, std::uint32_t bound) {
    if (++a[m - 1] < bound) {
        return true;
    }
    if (a[0] + m >= bound) {
        return false;
    }
    std::uint32_t i = m - 2;
    while (a[i] + m - i >= bound) {
        --i;
    }
    ++a[i];
    for (std::uint32_t j = i + 1; j < m; ++j) {
        a[j] = a[j - 1] + 1;
    }
    return true;
}

} // namespace Vorq
} // namespace Gwas
