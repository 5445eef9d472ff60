#include "SubjectOrderedGenotype.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

SubjectOrderedGenotype::SubjectOrderedGenotype(const Genotype& genotype, const std::uint32_t* order,
                                               std::uint32_t numSubjects)
    : numSubjects_(numSubjects), codes_(static_cast<std::size_t>(genotype.numSnps()) * numSubjects) {
    // Positions are taken in blocks so that the packed rows of a block stay
    // in cache while every SNP's codes of the block are written.
    const std::size_t blockSize = 64;
    const std::uint32_t numSnps = genotype.numSnps();
    for (std::size_t first = 0; first < numSubjects_; first += blockSize) {
        const std::size_t last = std::min(first + blockSize, numSubjects_);
        for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
            std::uint8_t* codes = &codes_[snp * numSubjects_];
            for (std::size_t position = first; position < last; ++position) {
                codes[position] = genotype.code(order[position], snp);
            }
        }
    }
}

} // namespace Vorq
} // namespace Gwas
