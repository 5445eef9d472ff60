#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/Genotype.h"

namespace Gwas {
namespace Vorq {

// The genotype codes of a scan laid out for the pass over the subjects: one
// byte per genotype, SNP by SNP, each SNP's codes in the subject order, so
// that a combination's codes are read from consecutive memory.
class SubjectOrderedGenotype {
public:
    SubjectOrderedGenotype(const Genotype& genotype, const std::uint32_t* order, std::uint32_t numSubjects);

    // The code (0, 1, 2; 3 is missing) of the SNP at each position of the order.
    const std::uint8_t* snpCodes(std::uint32_t snp) const { return &codes_[snp * numSubjects_]; }

private:
    std::size_t numSubjects_;
    std::vector<std::uint8_t> codes_;
};

} // namespace Vorq
} // namespace Gwas
