#pragma once

#include <cstddef>
#include <cstdint>

#include "SubjectOrderCodes.h"
#include "data/Genotype.h"

namespace Gwas {
namespace Vorq {

// The codes of a scan in the subject order read straight from the packed
// genotype matrix, row of each position's subject by row: no copy of the
// matrix is made.
class PackedSubjectOrder : public SubjectOrderCodes {
public:
    PackedSubjectOrder(const Genotype& genotype, const std::uint32_t* order, std::uint32_t numPositions);

    std::size_t paddedPositions() const override;
    void codes(std::uint32_t snp, std::uint8_t* out) const override;

    const unsigned char* matrix() const { return matrix_; }
    std::uint64_t bytesPerSubject() const { return bytesPerSubject_; }
    // Where the row of the subject at the position begins in matrix().
    std::uint64_t rowOffset(std::uint32_t position) const { return order_[position] * bytesPerSubject_; }

private:
    const unsigned char* matrix_;
    std::uint64_t bytesPerSubject_;
    const std::uint32_t* order_;
    std::uint32_t numPositions_;
};

} // namespace Vorq
} // namespace Gwas
