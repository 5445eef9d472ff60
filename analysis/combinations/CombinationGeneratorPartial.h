#pragma once

#include <vector>

#include "CombinationGenerator.h"
#include "SnpCombination.h"

namespace Gwas {
namespace Vorq {

// Every combination of dim SNPs that contains at least one of the seeds, each
// once: seed by seed in seed order, and for each seed its completions in the
// lexicographic order of the SNPs added to it.
class CombinationGeneratorPartial : public CombinationGenerator {
public:
    CombinationGeneratorPartial(const std::vector<SnpCombination>& seeds, std::uint32_t dim,
                                std::uint32_t numSnps);

    bool next() override;
    // The completions of each seed summed over the seeds, so a combination
    // that holds several seeds counts once per seed.
    double count() const override;

private:
    void moveToNextSeed_();
    void prepareRest_();
    // The current seed with the current rest; false when they share a SNP or
    // the seed is larger than the dimension.
    bool mergeSeedAndRest_();
    bool containsEarlierSeed_() const;

    const std::vector<SnpCombination> seeds_;
    std::vector<SnpCombination>::const_iterator currentSeed_;
    // The SNPs added to the current seed, an ascending combination of
    // dim - (seed size) entries.
    std::vector<std::uint32_t> rest_;
};

} // namespace Vorq
} // namespace Gwas
