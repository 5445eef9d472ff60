#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "Data.h"
#include "Progress.h"
#include "SnpLocationsFactory.h"

namespace Gwas {
namespace Utility {
class TextFile;
}
} // namespace Gwas

// The Muldavre-like data file: header lines, a trait body and a marker body,
// each body at most once and in either order.
namespace MuldavreInternal {

// Everything the file holds; the lines that no reader interprets are kept,
// their tokens joined by tabs, to be written back.
Gwas::Data readDataFile(const char* fileName, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                        Gwas::Progress& progress);

// The genotype body after "*MarkerBegin*", up to "*MarkerEnd*".
void readMarkerBody(Gwas::Data& data, Gwas::Utility::TextFile& file,
                    boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory, Gwas::Progress& progress);

// The phenotype body after "*TraitBegin*", up to "*TraitEnd*"; numTraits is 0
// when no "_TraitNumber" line came before it.
void readTraitBody(Gwas::Data& data, Gwas::Utility::TextFile& file, std::uint64_t numTraits);

} // namespace MuldavreInternal
