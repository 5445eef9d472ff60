#pragma once

#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// The source of the SNP combinations of one scan dimension, one at a time.
class CombinationGenerator {
public:
    CombinationGenerator(std::uint32_t dim, std::uint32_t numSnps);
    virtual ~CombinationGenerator() = default;
    CombinationGenerator(const CombinationGenerator&) = delete;
    CombinationGenerator& operator=(const CombinationGenerator&) = delete;

    // True with the next combination in combination(); false once none is left.
    virtual bool next() = 0;
    // The number of combinations, used only as a progress total.
    virtual double count() const = 0;

    std::uint32_t dim() const { return dim_; }
    // The dim() ascending SNP indices of the current combination.
    const std::uint32_t* combination() const { return combination_.data(); }

protected:
    const std::uint32_t dim_;
    const std::uint32_t numSnps_;
    std::vector<std::uint32_t> combination_;
};

// Sets the m entries of a to the position just before the first ascending
// combination {0, 1, ..., m - 1}.
void positionBeforeFirstCombination(std::uint32_t* a, std::uint32_t m);

// Turns the ascending combination a of m entries over 0..bound - 1 into its
// lexicographic successor; false when a was the last one.
bool advanceCombination(std::uint32_t* a, std::uint32_t m, std::uint32_t bound);

} // namespace Vorq
} // namespace Gwas
