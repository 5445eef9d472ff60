#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/tuple/tuple.hpp>

#include "Genotype.h"
#include "GenotypeText.h"
#include "Phenotype.h"

// Integer types by what they count. Keeping to them leaves a narrowing
// conversion only where a value enters its range:
// - SNPs and subjects, as counts and as indices (NameIdxMap, Genotype and
//   every walk over the genotype): std::uint32_t. A data set holds fewer than
//   2^32 of either; the name maps are where an index is made.
// - Byte offsets into the packed genotype, sizes of whole matrices and
//   products of two counts: std::uint64_t, with a factor widened before the
//   product.
// - Scan dimensions, genotype cells of a combination (3^k), partitions and
//   permutations: std::uint32_t; the command line bounds them.
// - Chromosome numbers: unsigned char; base-pair positions: std::uint32_t.
// - Sizes of and positions in containers, lines and files that no walk over
//   the genotype indexes: std::size_t.

namespace Gwas {

// Chromosome number and SNP count of each block of consecutive SNPs, from the
// headers of a Muldavre-like data file.
typedef std::vector<std::pair<unsigned char, unsigned int>> ChrsHeaders;
// Texts of codes 0, 1 and 2.
typedef boost::tuple<std::string, std::string, std::string> MarkerCodes;

// Everything one reading run produces.
struct Data {
    ChrsHeaders chromosomes;
    // Given by a Muldavre-like data file; null without one.
    boost::shared_ptr<const MarkerCodes> markerCodes;
    std::size_t numCovariates = 0;
    // Lines of a Muldavre-like data file that no reader interprets.
    std::vector<std::string> otherLines;
    boost::shared_ptr<GenotypeText> genotypeText;
    boost::shared_ptr<Genotype> genotype;
    // Covariates first.
    std::vector<boost::shared_ptr<Phenotype>> phenotypes;
};

} // namespace Gwas
