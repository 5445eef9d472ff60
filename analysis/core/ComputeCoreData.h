#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_array.hpp>

#include "analysis/scores/Score.h"
#include "data/Genotype.h"

namespace Gwas {
namespace Vorq {

// What one scan works on: the genotype, the trait's scores and the subject
// order. The bundle only points to them.
struct ComputeCoreData {
    const Genotype* genotype;
    const Score* score;
    // Subject index at each position of the subject order.
    const std::uint32_t* shuffleMap;

    std::string snpName(std::uint32_t snp) const { return genotype->snpName(snp); }
    std::uint32_t numSubjects() const { return static_cast<std::uint32_t>(score->subjects()->size()); }
    // The subjects whose score is at or above the threshold (a NaN is not).
    std::uint32_t numCases() const;

    // The score of the subject at each position of the subject order.
    boost::shared_array<float> reorderedScores() const;

    // True when two SNPs of the combination lie on the same known chromosome
    // less than distance base pairs apart.
    bool snpsTooClose(const std::uint32_t* combination, std::uint32_t dim, std::uint32_t distance) const;
};

} // namespace Vorq
} // namespace Gwas
