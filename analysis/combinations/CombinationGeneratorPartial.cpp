/*
 * Walks the seeds in order. For a seed smaller than the dimension, rest_ runs through every
 * ascending combination of the missing size over all SNPs, and each one is merged into the seed in
 * combination_. A merge that shares a SNP with the seed is skipped, and so is a result that holds
 * an earlier seed, so each combination appears only under the first seed it contains.
 */
#include "CombinationGeneratorPartial.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

CombinationGeneratorPartial::CombinationGeneratorPartial(const std::vector<SnpCombination>& seeds,
                                                         std::uint32_t dim, std::uint32_t numSnps)
    : CombinationGenerator(dim, numSnps), seeds_(seeds), currentSeed_(seeds_.begin()), rest_(dim) {
    prepareRest_();
}

void CombinationGeneratorPartial::prepareRest_() {
    // Re-primes rest_ after each seed change; a seed of full or larger size uses no rest.
    if (currentSeed_ != seeds_.end() && currentSeed_->size() < dim_) {
        positionBeforeFirstCombination(rest_.data(), dim_ - static_cast<std::uint32_t>(currentSeed_->size()));
    }
}

void CombinationGeneratorPartial::moveToNextSeed_() {
    ++currentSeed_;
    prepareRest_();
}

bool CombinationGeneratorPartial::next() {
    while (currentSeed_ != seeds_.end()) {
        const bool seedNeedsRest = currentSeed_->size() < dim_;
        if (seedNeedsRest &&
            !advanceCombination(rest_.data(), dim_ - static_cast<std::uint32_t>(currentSeed_->size()), numSnps_)) {
            moveToNextSeed_();
            continue;
        }
        // Evaluated before moving on, since both checks read currentSeed_; a seed larger than the
        // dimension fails the merge and yields nothing.
        const bool produced = mergeSeedAndRest_() && !containsEarlierSeed_();
        // A seed of the full dimension yields at most itself.
        if (!seedNeedsRest) {
            moveToNextSeed_();
        }
        if (produced) {
            return true;
        }
    }
    return false;
}

bool CombinationGeneratorPartial::mergeSeedAndRest_() {
    const std::size_t seedSize = currentSeed_->size();
    if (seedSize > dim_) {
        return false;
    }
    std::uint32_t* merged = combination_.data();
    std::copy(currentSeed_->begin(), currentSeed_->end(), merged);
    for (std::size_t length = seedSize; length < dim_; ++length) {
        const std::uint32_t added = rest_[length - seedSize];
        std::size_t pos = length;
        // Insertion step: seed {2, 5} with rest {1, 7} becomes 1, 2, 5, 7, while rest {1, 5} stops
        // at the equal 5.
        while (pos > 0 && merged[pos - 1] > added) {
            merged[pos] = merged[pos - 1];
            --pos;
        }
        if (pos > 0 && merged[pos - 1] == added) {
            return false;
        }
        merged[pos] = added;
    }
    return true;
}

bool CombinationGeneratorPartial::containsEarlierSeed_() const {
    const std::uint32_t* begin = combination_.data();
    const std::uint32_t* end = begin + dim_;
    for (std::vector<SnpCombination>::const_iterator seed = seeds_.begin(); seed != currentSeed_; ++seed) {
        if (std::includes(begin, end, seed->begin(), seed->end())) {
            return true;
        }
    }
    return false;
}

double CombinationGeneratorPartial::count() const {
    double total = 0.0;
    for (const SnpCombination& seed : seeds_) {
        const std::uint32_t seedSize = static_cast<std::uint32_t>(seed.size());
        if (seedSize == dim_) {
            total += 1.0;
        } else if (seedSize < dim_) {
            double completions = 1.0;
            // C(numSnps - s, dim - s) for seed size s, the rest choices that avoid the seed: 10
            // SNPs, s = 1 and dim 3 give 8 * (1 / 2) = 4, then 9 * 4 = 36.
            for (std::uint32_t j = dim_ - seedSize; j >= 1; --j) {
                completions = static_cast<double>(numSnps_ - j - seedSize + 1) * (completions / j);
            }
            total += completions;
        }
    }
    return total;
}

} // namespace Vorq
} // namespace Gwas
