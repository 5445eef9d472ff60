#pragma once

#include <boost/program_options/variables_map.hpp>

#include "ReadInputData.h"

namespace Gwas {
class SnpLocationsFactory;
}

namespace DataInternal {

// One reading progress line on the standard output; fixed notation stays set
// on the stream afterwards.
void printReadingProgress(unsigned int percent, double seconds, Gwas::MinutesNotation minutesNotation);

// The maker of the SNP locations that the options choose; the caller owns it.
Gwas::SnpLocationsFactory* createSnpLocationsFactory(const boost::program_options::variables_map& options);

// A Muldavre-like data file that gave phenotypes, or a genotype, leaves no
// room for a phenotype file, or a genotype file: these throw when one is given.
void checkNoPhenotypeFile(const boost::program_options::variables_map& options);
void checkNoGenotypeFile(const boost::program_options::variables_map& options);

} // namespace DataInternal
