#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SubjectOrderedGenotype.h"

namespace Gwas {
namespace Vorq {

// The index of the cell that a combination puts each position of the subject
// order in: a base per position (the start of its block of cells) plus the
// genotype cell, the codes in base 3 with the first SNP as the least
// significant digit. Each block holds the C = 3^dim cells and a spare region
// of C + 1 more: a position missing a genotype lands there, never in a cell.
//
// The part of the first dim - 1 SNPs is kept while consecutive combinations
// share those SNPs, so most passes over the subjects read only the last SNP's
// codes: index = prefix[i] + lastWeight * lastCodes[i].
class CellIndexer {
public:
    CellIndexer(const SubjectOrderedGenotype& genotype, std::uint32_t dim, std::vector<std::size_t> blockStarts);

    static std::uint32_t numCells(std::uint32_t dim);
    static std::size_t blockSize(std::uint32_t dim) { return 2 * static_cast<std::size_t>(numCells(dim)) + 1; }

    void prepare(const std::uint32_t* combination);

    const std::size_t* prefix() const { return prefix_.data(); }
    const std::uint8_t* lastCodes() const { return lastCodes_; }
    std::size_t lastWeight() const { return lastWeight_; }

private:
    void computePrefix_(const std::uint32_t* combination);

    const SubjectOrderedGenotype& genotype_;
    const std::uint32_t dim_;
    const std::size_t numCells_;
    const std::size_t lastWeight_;
    const std::vector<std::size_t> blockStarts_;
    std::vector<std::size_t> prefix_;
    // The first dim - 1 SNPs that prefix_ was computed for.
    std::vector<std::uint32_t> prefixSnps_;
    std::vector<const std::uint8_t*> prefixCodes_;
    bool prefixComputed_;
    const std::uint8_t* lastCodes_;
};

} // namespace Vorq
} // namespace Gwas
