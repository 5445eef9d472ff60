#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/tuple/tuple.hpp>

#include "Genotype.h"
#include "GenotypeText.h"
#include "Phenotype.h"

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
