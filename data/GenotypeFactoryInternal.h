#pragma once

#include <boost/program_options/variables_map.hpp>
#include <boost/shared_ptr.hpp>

#include "Data.h"
#include "Progress.h"
#include "SnpLocationsFactory.h"

namespace DataInternal {

// Reads the file of option "geno" into the data's genotype and text form.
void readGenotypeFile(Gwas::Data& data, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                      const boost::program_options::variables_map& options, Gwas::Progress& progress);

} // namespace DataInternal
