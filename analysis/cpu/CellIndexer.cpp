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
      leading_(positionBases_.size()), codes_(genotype.paddedPositions()) {}

bool CellIndexer::preparePrefix(const std::uint32_t* combination) {
    if (prefixComputed_ && std::equal(prefixSnps_.begin(), prefixSnps_.end(), combination)) {
        return false;
    }
    computePrefix_(combination);
    return true;
}

// Cells are the codes in base 3, the first SNP the least significant digit;
// 3^dim_ marks a missing code for good, since a cell of the prefix stays
// below 3^(dim_ - 1). The part of all prefix SNPs but the last is kept: in
// the order combinations come, mostly the last prefix SNP changes.
void CellIndexer::computePrefix_(const std::uint32_t* combination) {
    const std::size_t numPositions = positionBases_.size();
    const std::uint32_t numLeading = dim_ > 1 ? dim_ - 2 : 0;
    if (!prefixComputed_ || !std::equal(prefixSnps_.begin(), prefixSnps_.begin() + numLeading, combination)) {
        std::fill(leading_.begin(), leading_.end(), 0u);
        for (std::uint32_t j = numLeading; j-- > 0;) {
            genotype_.codes(combination[j], codes_.data());
            for (std::size_t i = 0; i < numPositions; ++i) {
                const std::uint32_t code = codes_[i];
                leading_[i] = code == 3 || leading_[i] == numCells_ ? numCells_ : leading_[i] * 3 + code;
            }
        }
    }
    std::copy(combination, combination + dim_ - 1, prefixSnps_.begin());
    prefixComputed_ = true;
    if (dim_ == 1) {
        std::copy(positionBases_.begin(), positionBases_.end(), prefix_.begin());
        return;
    }
    const std::uint32_t lastWeight = CellSums::numCells(numLeading);
    genotype_.codes(combination[numLeading], codes_.data());
    for (std::size_t i = 0; i < numPositions; ++i) {
        const std::uint32_t code = codes_[i];
        const std::uint32_t cell = code == 3 || leading_[i] == numCells_ ? numCells_ : leading_[i] + code * lastWeight;
        prefix_[i] = positionBases_[i] + cell * cellStride_;
    }
}

} // namespace Vorq
} // namespace Gwas
