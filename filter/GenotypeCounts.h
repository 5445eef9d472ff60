#pragma once

#include <cstdint>
#include <vector>

#include "data/Genotype.h"

namespace Gwas {
namespace Filter {

// The genotypes of one SNP over all subjects, by code.
struct GenotypeCounts {
    std::uint64_t firstHomozygotes = 0;  // code 0
    std::uint64_t heterozygotes = 0;     // code 1
    std::uint64_t secondHomozygotes = 0; // code 2
    std::uint64_t missing = 0;           // code 3
};

// The counts of every SNP, in SNP index order, from one pass over the matrix.
std::vector<GenotypeCounts> countGenotypes(const Genotype& genotype);

} // namespace Filter
} // namespace Gwas
