/*
 * Reads one SNP's genotype codes for every position of the subject order straight out of the
 * packed matrix, where each byte holds four SNPs and each position's row is found through the
 * order array.
 */
#include "PackedSubjectOrder.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

PackedSubjectOrder::PackedSubjectOrder(const Genotype& genotype, const std::uint32_t* order,
                                       std::uint32_t numPositions)
    : matrix_(genotype.genotypes().get()), bytesPerSubject_(genotype.bytesPerSubject()), order_(order),
      numPositions_(numPositions) {}

std::size_t PackedSubjectOrder::paddedPositions() const {
    return (numPositions_ + groupPositions - 1) / groupPositions * groupPositions;
}

void PackedSubjectOrder::codes(std::uint32_t snp, std::uint8_t* out) const {
    // The byte of each row that holds the SNP is snp / 4, and its two bits start at 2 * (snp % 4):
    // SNP 6 is bits 4 and 5 of byte 1.
    const unsigned char* column = matrix_ + snp / 4;
    const unsigned int shift = 2 * (snp % 4);
    for (std::uint32_t i = 0; i < numPositions_; ++i) {
        out[i] = (column[rowOffset(i)] >> shift) & 3;
    }
    // The padding up to a whole group of positions reads as code 0.
    std::fill(out + numPositions_, out + paddedPositions(), std::uint8_t{0});
}

} // namespace Vorq
} // namespace Gwas
