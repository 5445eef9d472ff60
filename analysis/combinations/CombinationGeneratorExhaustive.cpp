/*
 * Enumerates every dim-SNP combination via the shared lexicographic helpers.
 */
#include "CombinationGeneratorExhaustive.h"

namespace Gwas {
namespace Vorq {

CombinationGeneratorExhaustive::CombinationGeneratorExhaustive(std::uint32_t dim, std::uint32_t numSnps)
    : CombinationGenerator(dim, numSnps) {
    positionBeforeFirstCombination(combination_.data(), dim_);
}

bool CombinationGeneratorExhaustive::next() {
    return advanceCombination(combination_.data(), dim_, numSnps_);
}

double CombinationGeneratorExhaustive::count() const {
    double count = 1.0;
    // Binomial C(numSnps, dim) as a running product: dim 2 of 4 SNPs gives 1 / 2 * 3 = 1.5, then
    // 1.5 / 1 * 4 = 6.
    for (std::uint32_t j = dim_; j >= 1; --j) {
        count /= j;
        count *= static_cast<double>(numSnps_ - j + 1);
    }
    return count;
}

} // namespace Vorq
} // namespace Gwas
