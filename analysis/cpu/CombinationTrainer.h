#pragma once

#include <cstddef>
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
// correctly. Combinations that share their first dim - 1 SNPs are summed in
// one pass over the subjects, up to maxGroup of them.
class CombinationTrainer {
public:
    static constexpr std::size_t maxGroup = 4;

    CombinationTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                       std::uint32_t numPartitions, std::uint32_t dim);

    // Sums the scores of count (1 to maxGroup) combinations of dim SNP
    // indices each, one after the other, that share their first dim - 1.
    void sumScores(const std::uint32_t* combinations, std::size_t count);
    // The values of the k-th combination summed, one per training set;
    // valid until the next call.
    const float* trainingValues(std::size_t k);

private:
    template <class Index>
    void sumScores_(std::vector<Index>& prefix, std::vector<Index>& indexes, const std::uint32_t* combinations,
                    std::size_t count);

    const SubjectOrderedGenotype& genotype_;
    std::uint32_t dim_;
    std::size_t numPositions_;
    std::size_t paddedPositions_;
    std::vector<CellSums> sums_;
    // The scores in the subject order.
    boost::shared_array<float> scores_;
    CellIndexer cells_;
    LazyScoreRatio ratio_;
    std::vector<float> values_;
    // The prefix and the cell indexes of each combination summed, in two
    // bytes where every index of a table fits: fewer bytes to read per
    // subject.
    bool indexesFitTwoBytes_;
    std::vector<std::uint16_t> narrowPrefix_;
    std::vector<std::uint16_t> narrowIndexes_;
    std::vector<std::uint32_t> widePrefix_;
    std::vector<std::uint32_t> wideIndexes_;
};

} // namespace Vorq
} // namespace Gwas
