#include "CellIndexer.h"

#include <algorithm>
#include <utility>

namespace Gwas {
namespace Vorq {

std::vector<std::uint32_t> trainingPositionBases(const float* scores, std::size_t numPositions,
                                                 std::uint32_t numPartitions, const CellSums& layout) {
    std::vector<std::uint32_t> bases(numPositions);
    for (std::size_t i = 0; i < numPositions; ++i) {
        bases[i] = layout.rowStart(static_cast<std::uint32_t>(i % numPartitions), scores[i] < 0);
    }
    return bases;
}

CellIndexer::CellIndexer(const SubjectOrderCodes& genotype, std::uint32_t dim, const CellSums& layout,
                         std::vector<std::uint32_t> positionBases)
    : genotype_(genotype), dim_(dim), numCells_(static_cast<std::uint32_t>(layout.numCells())),
      cellStride_(layout.cellStride()), lastWeight_(CellSums::numCells(dim - 1) * cellStride_), positionBases_(std::move(positionBases)),
      prefix_(genotype.paddedPositions()), prefixSnps_(dim - 1), prefixComputed_(false),
      codes_(genotype.paddedPositions()) {}

bool CellIndexer::preparePrefix(const std::uint32_t* combination) {
    if (prefixComputed_ && std::equal(prefixSnps_.begin(), prefixSnps_.end(), combination)) {
        return false;
    }
    computePrefix_(combination);
    return true;
}

void CellIndexer::computePrefix_(const std::uint32_t* combination) {
    std::copy(combination, combination + dim_ - 1, prefixSnps_.begin());
    prefixComputed_ = true;
    const std::size_t numPositions = positionBases_.size();
    // Cells are built from the last prefix SNP down; 3^dim_ marks a missing
    // code for good, since a cell of the prefix stays below 3^(dim_ - 1).
    std::fill(prefix_.begin(), prefix_.begin() + numPositions, 0u);
    for (std::uint32_t j = dim_ - 1; j-- > 0;) {
        genotype_.codes(combination[j], codes_.data());
        for (std::size_t i = 0; i < numPositions; ++i) {
            const std::uint32_t code = codes_[i];
            prefix_[i] = code == 3 || prefix_[i] == numCells_ ? numCells_ : prefix_[i] * 3 + code;
        }
    }
    for (std::size_t i = 0; i < numPositions; ++i) {
        prefix_[i] = positionBases_[i] + prefix_[i] * cellStride_;
    }
}

} // namespace Vorq
} // namespace Gwas
