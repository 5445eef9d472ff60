#pragma once

#include <cstdint>
#include <string>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "NameIdxMap.h"
#include "SnpLocations.h"

namespace Gwas {

// SNP and subject maps, SNP locations and the genotype matrix, packed two
// bits per genotype (0, 1, 2; 3 is missing), one row of (S + 3) / 4 bytes per
// subject, SNP i of a row in bits 2 * (i % 4) of byte i / 4.
class Genotype {
public:
    Genotype(boost::shared_ptr<const NameIdxMap> snps, boost::shared_ptr<const NameIdxMap> subjects,
             const SnpLocations& snpLocations, boost::shared_array<unsigned char> genotypes);
    virtual ~Genotype() = default;

    const boost::shared_ptr<const NameIdxMap>& snps() const { return snps_; }
    boost::shared_ptr<const NameIdxMap> subjects() const { return subjects_; }
    const SnpLocations& snpLocations() const { return snpLocations_; }
    boost::shared_array<unsigned char> genotypes() const { return genotypes_; }
    std::uint32_t numSnps() const { return static_cast<std::uint32_t>(snps_->size()); }
    std::uint32_t numSubjects() const { return static_cast<std::uint32_t>(subjects_->size()); }
    std::string snpName(std::uint32_t idx) const;
    std::string subjectName(std::uint32_t idx) const;

    std::uint64_t bytesPerSubject() const { return (static_cast<std::uint64_t>(numSnps()) + 3) / 4; }
    unsigned char code(std::uint32_t subject, std::uint32_t snp) const {
        return (genotypes_[subject * bytesPerSubject() + snp / 4] >> (2 * (snp % 4))) & 3;
    }

    // A new genotype of the SNPs whose bit is set, in their order; keep has
    // exactly numSnps() bits. The caller owns the result.
    Genotype* subset(const boost::dynamic_bitset<unsigned int>& keep) const;

private:
    boost::shared_ptr<const NameIdxMap> snps_;
    boost::shared_ptr<const NameIdxMap> subjects_;
    SnpLocations snpLocations_;
    boost::shared_array<unsigned char> genotypes_;
};

} // namespace Gwas
