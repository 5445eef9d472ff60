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

// Everything one reading run produces.
struct Data {
    // Chromosome number and SNP count of each block of consecutive SNPs, from
    // the headers of a Muldavre-like data file.
    std::vector<std::pair<unsigned char, unsigned int>> chromosomes;
    // Texts of codes 0, 1 and 2 given by a Muldavre-like data file.
    boost::shared_ptr<const boost::tuple<std::string, std::string, std::string>> markerCodes;
    std::size_t numCovariates = 0;
    // Lines of a Muldavre-like data file that no reader interprets.
    std::vector<std::string> otherLines;
    boost::shared_ptr<GenotypeText> genotypeText;
    boost::shared_ptr<Genotype> genotype;
    // Covariates first.
    std::vector<boost::shared_ptr<Phenotype>> phenotypes;
};

} // namespace Gwas
