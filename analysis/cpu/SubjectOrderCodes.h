#pragma once

#include <cstddef>
#include <cstdint>

namespace Gwas {
namespace Vorq {

// The genotype codes of a scan's SNPs at each position of the subject order,
// wherever they are kept.
class SubjectOrderCodes {
public:
    static constexpr std::size_t groupPositions = 64;

    virtual ~SubjectOrderCodes() = default;

    // Positions rounded up to whole groups of groupPositions: the length of
    // the arrays that hold a value per position.
    virtual std::size_t paddedPositions() const = 0;
    // out[i] = the code (0, 1, 2, or 3 for missing) of the SNP at position
    // i, for every position, and 0 in the padding after the last one.
    virtual void codes(std::uint32_t snp, std::uint8_t* out) const = 0;
};

} // namespace Vorq
} // namespace Gwas
