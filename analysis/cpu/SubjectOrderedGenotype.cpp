/*
 * Builds a two-bit copy of the genotype in subject order, SNP by SNP, in groups of 64 positions,
 * filling every SNP's bytes for one group of positions before moving on to the next group.
 */
#include "SubjectOrderedGenotype.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

SubjectOrderedGenotype::SubjectOrderedGenotype(const Genotype& genotype, const std::uint32_t* order,
                                               std::uint32_t numSubjects)
    : numGroups_((numSubjects + groupPositions - 1) / groupPositions),
      bits_(static_cast<std::size_t>(genotype.numSnps()) * numGroups_ * groupBytes) {
    // A group's packed rows stay in cache while every SNP's codes of the
    // group are written.
    const std::uint32_t numSnps = genotype.numSnps();
    for (std::size_t group = 0; group < numGroups_; ++group) {
        const std::size_t first = group * groupPositions;
        const std::size_t last = std::min<std::size_t>(first + groupPositions, numSubjects);
        for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
            std::uint8_t* bytes = &bits_[(snp * numGroups_ + group) * groupBytes];
            for (std::size_t position = first; position < last; ++position) {
                const std::size_t offset = position - first;
                // Offset 37 in a group lands in byte 37 % 16 = 5 at bits 2 * (37 / 16) = 4 and 5,
                // the place of position 16 * 2 + 5.
                bytes[offset % groupBytes] |= static_cast<std::uint8_t>(
                    genotype.code(order[position], snp) << (2 * (offset / groupBytes)));
            }
        }
    }
}

} // namespace Vorq
} // namespace Gwas
