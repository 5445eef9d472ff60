#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CellSums.h"
#include "SubjectOrderedGenotype.h"

namespace Gwas {
namespace Vorq {

// Where a combination puts the score of each position of the subject order
// in a CellSums table: the position's base (its partition and side) plus its
// genotype cell times the cell stride, the cell being the codes in base 3
// with the first SNP as the least significant digit.
//
// The part of the first dim - 1 SNPs, the prefix, is kept while consecutive
// combinations share those SNPs, so most passes over the subjects read only
// the last SNP's codes, decoded already multiplied by their weight:
// index = prefix[i] + lastCodes[i]. A missing code sends the position to the
// spare cells: a missing prefix counts as cell C, a missing last code as 3 times
// the last weight, which is C.
class CellIndexer {
public:
    CellIndexer(const SubjectOrderedGenotype& genotype, std::uint32_t dim, const CellSums& layout,
                std::vector<std::uint32_t> positionBases);

    // The largest value of a decoded last code: what the type holding the
    // codes must hold.
    std::uint32_t largestLastCode() const { return 3 * lastWeight_; }

    // Makes prefix() that of the combination's first dim - 1 SNPs.
    void preparePrefix(const std::uint32_t* combination);
    const std::uint32_t* prefix() const { return prefix_.data(); }

    // The last SNP's part of every position; out holds paddedPositions().
    template <class T>
    void decodeLast(std::uint32_t snp, T* out) const {
        genotype_.decode(snp, static_cast<T>(lastWeight_), out);
    }
    // The same for four last SNPs, interleaved as decodeFour gives them;
    // out holds 4 * paddedPositions().
    template <class T>
    void decodeLastOfFour(const std::uint32_t* snps, T* out) const {
        genotype_.decodeFour(snps, static_cast<T>(lastWeight_), out);
    }

private:
    void computePrefix_(const std::uint32_t* combination);

    const SubjectOrderedGenotype& genotype_;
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
    // One prefix SNP's codes, decoded.
    std::vector<std::uint8_t> codes_;
};

} // namespace Vorq
} // namespace Gwas
