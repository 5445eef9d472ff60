#include "CombinationTrainer.h"

namespace Gwas {
namespace Vorq {

namespace {

// In training the scores stay where they are, so the side of each position
// goes into the start of its block of cells once.
std::vector<std::size_t> trainingBlockStarts(const float* scores, std::size_t numSubjects,
                                             std::uint32_t numPartitions, const CellSums& sums) {
    std::vector<std::size_t> starts(numSubjects);
    for (std::size_t i = 0; i < numSubjects; ++i) {
        starts[i] = sums.blockStart(i % numPartitions) + (scores[i] >= 0 ? 0 : sums.sideStride());
    }
    return starts;
}

} // namespace

CombinationTrainer::CombinationTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                                       std::uint32_t numPartitions, std::uint32_t dim)
    : numSubjects_(data.numSubjects()), sums_(numPartitions, dim), scores_(data.reorderedScores()),
      cells_(genotype, dim, trainingBlockStarts(scores_.get(), numSubjects_, numPartitions, sums_)),
      ratio_(*data.score), values_(numPartitions) {}

const float* CombinationTrainer::trainingValues(const std::uint32_t* combination) {
    cells_.prepare(combination);
    sums_.clear();
    sums_.addScores(cells_, scores_.get(), numSubjects_);
    sums_.trainingValues(ratio_, values_.data());
    return values_.data();
}

} // namespace Vorq
} // namespace Gwas
