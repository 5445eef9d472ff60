#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/program_options/variables_map.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "Data.h"
#include "NameIdxMap.h"
#include "Phenotype.h"

namespace DataInternal {

// Reads the file of option "pheno", when given, into the data's phenotypes,
// covariates first, and counts the covariates.
void readPhenotypeFile(Gwas::Data& data, const boost::program_options::variables_map& options);

// A case/control phenotype for a column of at most two values, else a plain
// one; the missing values are filled in either way. The caller owns the result.
Gwas::Phenotype* makePhenotype(const std::string& name, boost::shared_ptr<const Gwas::NameIdxMap> subjects,
                               boost::shared_array<float> values, const boost::dynamic_bitset<>& missing);

// Whether the non-missing values take at most two distinct values (values
// within 1e-6 count as one); the higher and the lower with their counts.
bool findTwoValues(const float* values, const boost::dynamic_bitset<>& missing, float& high,
                   std::uint32_t& highCount, float& low, std::uint32_t& lowCount);

// Fills every missing value with the mean of the others.
void imputeByMean(float* values, const boost::dynamic_bitset<>& missing);

// Covariates first, each group in its former order; returns their number.
std::size_t sortCovariatesFirst(std::vector<boost::shared_ptr<Gwas::Phenotype>>& phenotypes);

bool isCovariate(const boost::shared_ptr<Gwas::Phenotype>& phenotype);
bool covariateFirst(const boost::shared_ptr<Gwas::Phenotype>& a, const boost::shared_ptr<Gwas::Phenotype>& b);

} // namespace DataInternal
