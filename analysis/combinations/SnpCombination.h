#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "data/NameIdxMap.h"

namespace Gwas {
namespace Vorq {

// SNP indices of one combination, ascending and without repetition.
typedef std::set<std::uint32_t> SnpCombination;

// One combination per non-blank line of the SNP combination file, in file
// order, its names resolved against snps.
std::vector<SnpCombination> readSnpCombinations(const char* fileName, const NameIdxMap& snps);

// The combinations carried by SNP name from one SNP map into another (a
// genotype reduced to some of the SNPs); a combination naming a SNP that the
// other map lacks is dropped.
std::vector<SnpCombination> carrySnpCombinations(const std::vector<SnpCombination>& combinations,
                                                 const NameIdxMap& from, const NameIdxMap& to);

} // namespace Vorq
} // namespace Gwas
