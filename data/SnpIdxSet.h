#pragma once

#include <set>

#include "NameIdxMap.h"

namespace Gwas {

// The indices of the SNPs that a SNP list file names: names separated by any
// white space, in any order, repeats counted once. Every name must be a SNP
// of snps, and the file must name at least one.
std::set<unsigned int> snpIdxSet(const NameIdxMap& snps, const char* fileName);

} // namespace Gwas
