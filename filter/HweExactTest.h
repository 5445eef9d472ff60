#pragma once

#include <cstdint>
#include <vector>

#include "GenotypeCounts.h"

namespace Gwas {
namespace Filter {

// The P value of the exact test of Hardy-Weinberg equilibrium of Wigginton,
// Cutler and Abecasis (2005): the summed probability of every heterozygote
// count, given the allele counts, that is not more probable than the one
// observed. Counts are 64-bit, so tens of thousands of subjects and more
// overflow nothing. A SNP without any called genotype has no P value: NaN.
double calcHwePValue(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2);

// The P values of many SNPs, in their order; each is the value that
// calcHwePValue gives for it, to the last bit.
std::vector<double> calcHwePValues(const std::vector<GenotypeCounts>& snps);

} // namespace Filter
} // namespace Gwas
