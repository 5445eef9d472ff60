/*
 * Implements the Genotype name lookups, copying a chosen SNP subset, and the zeroed allocation of
 * a packed matrix. Names come from the right view of each bimap, which maps an index to a name.
 * subset reads each kept SNP's two-bit code for every subject from the old rows and stores it at
 * its new packed index. The new object shares the subject map with the source.
 */
#include "Genotype.h"

#include <cstring>

#include "GenotypeInternal.h"

namespace Gwas {

Genotype::Genotype(boost::shared_ptr<const NameIdxMap> snps, boost::shared_ptr<const NameIdxMap> subjects,
                   const SnpLocations& snpLocations, boost::shared_array<unsigned char> genotypes)
    : snps_(snps), subjects_(subjects), snpLocations_(snpLocations), genotypes_(genotypes) {}

std::string Genotype::snpName(std::uint32_t idx) const {
    // at throws std::out_of_range for an index not in the map.
    return snps_->right.at(idx);
}

std::string Genotype::subjectName(std::uint32_t idx) const {
    return subjects_->right.at(idx);
}

Genotype* Genotype::subset(const boost::dynamic_bitset<unsigned int>& keep) const {
    const std::size_t numKept = keep.count();
    const std::size_t numSubjects = this->numSubjects();
    boost::shared_ptr<NameIdxMap> keptSnps(new NameIdxMap);
    SnpLocations keptLocations(numKept);
    boost::shared_array<unsigned char> keptGenotypes = DataInternal::allocateGenotypes(numKept, numSubjects);
    const std::size_t rowBytes = bytesPerSubject();
    // New rows are shorter: keeping 5 SNPs gives (5 + 3) / 4 = 2 bytes per subject.
    const std::size_t keptRowBytes = (numKept + 3) / 4;
    std::uint32_t j = 0;
    // j counts the kept SNPs, so the n-th set bit becomes SNP n - 1 of the result, in the original
    // order.
    for (std::size_t i = keep.find_first(); i != keep.npos; i = keep.find_next(i), ++j) {
        keptSnps->insert(NameIdxMap::value_type(snpName(i), j));
        keptLocations.chrs[j] = snpLocations_.chrs[i];
        keptLocations.bps[j] = snpLocations_.bps[i];
        for (std::size_t k = 0; k < numSubjects; ++k) {
            // For SNP i = 6 the code sits in byte 1 of the row at bit shift 4.
            const unsigned char code = (genotypes_[k * rowBytes + i / 4] >> (2 * (i % 4))) & 3;
            DataInternal::storeGenotype(&keptGenotypes[k * keptRowBytes], j, code);
        }
    }
    // Only the SNP map, locations and matrix are new; the subject map is the same shared object.
    return new Genotype(keptSnps, subjects_, keptLocations, keptGenotypes);
}

} // namespace Gwas

namespace DataInternal {

boost::shared_array<unsigned char> allocateGenotypes(std::uint64_t numSnps, std::uint64_t numSubjects) {
    // A partial last byte is rounded up, so 10 SNPs take 3 bytes per subject.
    const std::uint64_t size = numSubjects * ((numSnps + 3) / 4);
    boost::shared_array<unsigned char> matrix(new unsigned char[size]);
    // Zeroed, so every code starts as 0 and the unused high bits of a row's last byte stay 0.
    std::memset(matrix.get(), 0, size);
    return matrix;
}

} // namespace DataInternal
