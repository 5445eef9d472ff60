#include "CellIndexer.h"

#include <algorithm>
#include <utility>

namespace Gwas {
namespace Vorq {

CellIndexer::CellIndexer(const SubjectOrderedGenotype& genotype, std::uint32_t dim,
                         std::vector<std::size_t> blockStarts)
    : genotype_(genotype), dim_(dim), numCells_(numCells(dim)), lastWeight_(numCells(dim - 1)),
      blockStarts_(std::move(blockStarts)), prefix_(blockStarts_.size()), prefixSnps_(dim - 1),
      prefixCodes_(dim - 1), prefixComputed_(false), lastCodes_(nullptr) {}

std::uint32_t CellIndexer::numCells(std::uint32_t dim) {
    std::uint32_t cells = 1;
    for (std::uint32_t j = 0; j < dim; ++j) {
        cells *= 3;
    }
    return cells;
}

void CellIndexer::prepare(const std::uint32_t* combination) {
    if (!prefixComputed_ || !std::equal(prefixSnps_.begin(), prefixSnps_.end(), combination)) {
        computePrefix_(combination);
    }
    lastCodes_ = genotype_.snpCodes(combination[dim_ - 1]);
}

void CellIndexer::computePrefix_(const std::uint32_t* combination) {
    std::copy(combination, combination + dim_ - 1, prefixSnps_.begin());
    prefixComputed_ = true;
    for (std::uint32_t j = 0; j + 1 < dim_; ++j) {
        prefixCodes_[j] = genotype_.snpCodes(combination[j]);
    }
    for (std::size_t i = 0; i < prefix_.size(); ++i) {
        std::size_t cell = 0;
        bool missing = false;
        for (std::uint32_t j = dim_ - 1; j-- > 0;) {
            const std::uint8_t code = prefixCodes_[j][i];
            cell = cell * 3 + code;
            missing = missing || code == 3;
        }
        // With the last SNP's part added, a missing prefix stays within
        // [C, 2C] and a missing last code within [C, C + C / 3).
        prefix_[i] = blockStarts_[i] + (missing ? numCells_ : cell);
    }
}

} // namespace Vorq
} // namespace Gwas
