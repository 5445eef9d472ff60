#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CellSums.h"
#include "SubjectOrderCodes.h"

namespace Gwas {
namespace Vorq {

// Where a combination puts the score of each position of the subject order
// in a CellSums table: the position's base (its partition and side) plus its
// genotype cell times the cell stride, the cell being the codes in base 3
// with the first SNP as the least significant digit.
//
// The part of the first dim - 1 SNPs, the prefix, is kept while consecutive
// combinations share those SNPs, so most passes over the subjects only
// decode the last SNP's codes, multiplied by their weight, onto it:
// index = prefix[i] + lastCode[i] * lastWeight. A missing code sends the position to the
// spare cells: a missing prefix counts as cell C, a missing last code as 3 times
// the last weight, which is C.
class CellIndexer {
public:
    CellIndexer(const SubjectOrderCodes& genotype, std::uint32_t dim, const CellSums& layout,
                std::vector<std::uint32_t> positionBases);

    // Makes prefix() that of the combination's first dim - 1 SNPs; true
    // when it was not already.
    bool preparePrefix(const std::uint32_t* combination);
    const std::uint32_t* prefix() const { return prefix_.data(); }

    // prefix() in type T, which holds every index of the table; out holds
    // paddedPositions().
    template <class T>
    void copyPrefix(T* out) const {
        std::copy(prefix_.begin(), prefix_.end(), out);
    }
    // The weight of the last SNP's code in an index.
    std::uint32_t lastWeight() const { return lastWeight_; }

private:
    void computePrefix_(const std::uint32_t* combination);

    const SubjectOrderCodes& genotype_;
    const std::uint32_t dim_;
    const std::uint32_t numCells_;
    const std::uint32_t cellStride_;
    // The last SNP's weight in the table: 3^(dim - 1) cells. A missing code
    // (3) then lands at cell C or beyond.
    const std::uint32_t lastWeight_;
    const std::vector<std::uint32_t> positionBases_;
    std::vector<std::uint32_t> prefix_;
    // The first dim - 1 SNPs that prefix_ was computed for.
    std::vector<std::uint32_t> prefixSnps_;
    bool prefixComputed_;
    // The cells of all prefix SNPs but the last, per position.
    std::vector<std::uint32_t> leading_;
    // One prefix SNP's codes, decoded.
    std::vector<std::uint8_t> codes_;
};

// The bases of the positions in training, where the scores stay where they
// are: each position's partition and the side of its score.
std::vector<std::uint32_t> trainingPositionBases(const float* scores, std::size_t numPositions,
                                                 std::uint32_t numPartitions, const CellSums& layout);

} // namespace Vorq
} // namespace Gwas
