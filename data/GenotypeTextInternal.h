#pragma once

#include <utility>

#include "Utility.h"

namespace DataInternal {

// The two allele characters of the next genotype of the current line.
std::pair<char, char> readAllelePair(Gwas::Utility::TextFile& file);

// The code of a pair of alleles; learns the SNP's alleles on the way.
unsigned char genotypeInt(const std::pair<char, char>& genotype, std::pair<char, char>& alleles);

} // namespace DataInternal
