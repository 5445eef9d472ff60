#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "CellIndexer.h"
#include "CellSums.h"
#include "SubjectOrderedGenotype.h"
#include "analysis/core/ComputeCoreData.h"

namespace Gwas {
namespace Vorq {

// The training values of the combinations of one dimension: for each
// training set, the score mass that the cell labels of the set classify
// correctly.
class CombinationTrainer {
public:
    CombinationTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                       std::uint32_t numPartitions, std::uint32_t dim);

    // One value per training set; valid until the next call.
    const float* trainingValues(const std::uint32_t* combination);

private:
    std::size_t numSubjects_;
    CellSums sums_;
    // The scores in the subject order.
    boost::shared_array<float> scores_;
    CellIndexer cells_;
    LazyScoreRatio ratio_;
    std::vector<float> values_;
};

} // namespace Vorq
} // namespace Gwas
