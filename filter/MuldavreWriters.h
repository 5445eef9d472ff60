#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "data/Data.h"
#include "data/Exception.h"
#include "data/OutputFiles.h"

namespace Gwas {
namespace Filter {

// The writers of the kept SNPs (the set bits of snpMask) and of the
// phenotypes in the Muldavre-like formats. A run is a longest sequence of
// consecutive kept SNPs on one chromosome; the chromosome columns of the map
// file and the chromosome headers of the data file are runs.

// Refuses, before the file is written, a name that the data file (with its
// marker body) or the trait file (without) would carry in a body row and that
// read back would end it early: the body's end marker as the row's first
// token (the body would end there and its later rows would be lost), or the
// rows' closing ";" anywhere in the row. Only the SNPs that snpMask keeps are
// written, so only theirs are checked.
void refuseNamesEndingBodies(const Data& data, const FileRole& file, bool withMarkerBody);

// The genotype that a written data or trait file is read with, whose code
// texts its "_MarkerCode" line gives.
enum class GenotypeReadWith {
    // The data file's own marker body.
    markerBody,
    // A native genotype file that filter writes from the data: the one of
    // the same run, or, for a genotype read from a marker body, one that
    // another run writes.
    writtenGenotypeFile,
    // The native genotype file that the run read, in the texts of the input's
    // own "_MarkerCode" line.
    inputGenotypeFile,
};

// Header lines, one column of positions per run, and the rows of positions.
void writeMuldavreMapFile(const Genotype& genotype, const char* fileName);

// The header block, the trait body when there are phenotypes, and the marker
// body in the layout and form of the data's genotype text.
void writeMuldavreDataFile(const Data& data, const char* fileName);

// The header block and the trait body; the data must hold a phenotype. The
// file is read with a native genotype file: one that filter writes, or the
// input's.
void writeMuldavreTraitFile(const Data& data, const char* fileName, GenotypeReadWith genotype);

// The lines read but not interpreted, chromosome headers built afresh from
// the runs (when the data was read with some), the marker codes (when read
// with some) of the genotype that the file is read with, the number of
// traits, and an empty line.
void writeDataHeaders(std::ostream& out, const Data& data, GenotypeReadWith genotype);

// "_Chromosomes" and "_TotalSnps" of the runs; nothing when no SNP is kept.
void writeChrsHeaders(std::ostream& out, const Genotype& genotype);

// Covariates, then "SubjectId", then the traits, one row per subject; a
// missing value is written ".".
void writeTraitBody(const std::vector<boost::shared_ptr<Phenotype>>& phenotypes, std::size_t numCovariates,
                    std::ostream& out);

GWAS_EXCEPTION_CLASS(NameEndsBodyException, Exception);

} // namespace Filter
} // namespace Gwas
