#pragma once

#include <boost/program_options/variables_map.hpp>

#include "Data.h"

namespace Gwas {

// How the reading progress line writes its elapsed minutes: vorq in fixed
// notation (two decimals at its console precision), filter in the stream's
// default notation.
enum class MinutesNotation { fixed, streamDefault };

// Reads everything the options name into one data set, subjects aligned to
// the genotype's order. The options map must outlive the call.
Data readInputData(const boost::program_options::variables_map& options, MinutesNotation minutesNotation);

} // namespace Gwas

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

// Puts every phenotype into the genotype's subject order, after checking that
// both hold the same subjects.
void alignSubjects(Gwas::Data& data);

} // namespace DataInternal
