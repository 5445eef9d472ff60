#pragma once

#include <cstdint>
#include <vector>

#include "CellSums.h"
#include "SubjectOrderCodes.h"
#include "analysis/combinations/SnpCombination.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// The testing accuracy of one candidate under any assignment of scores to
// subjects: the genotype cells of the subjects are found once and reused by
// every permutation, which only moves the scores.
class CandidateTester {
public:
    CandidateTester(const ComputeCoreData& data, const SubjectOrderCodes& genotype,
                    std::uint32_t numPartitions, const SnpCombination& candidate);

    // scoresBySubject: one score per subject, in subject index order.
    float testAccuracy(const float* scoresBySubject);

private:
    const std::uint32_t* order_;
    CellSums sums_;
    // Where each position's score goes in the table when it is a case's.
    std::vector<std::uint32_t> cellIndex_;
    LazyScoreRatio ratio_;
};

} // namespace Vorq
} // namespace Gwas
