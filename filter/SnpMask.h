#pragma once

#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "data/NameIdxMap.h"

namespace Gwas {
namespace Filter {

// One bit per SNP of the genotype read, set while the SNP is kept. The
// genotype itself is never changed: the lists and the tests clear bits, and
// the writers write only the SNPs whose bit is set.
extern boost::dynamic_bitset<unsigned int> snpMask;

// Sets (keep) or clears the bits of the SNPs that the list file names. The
// whole file is read before any bit changes.
void applySnpList(const NameIdxMap& snps, const char* fileName, bool keep);

// The indices of the kept SNPs, ascending.
std::vector<unsigned int> keptSnps();

} // namespace Filter
} // namespace Gwas
