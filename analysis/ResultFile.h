#pragma once

#include <string>

namespace Gwas {
namespace Vorq {

// Opens the result file named by --out, after refusing a name that is one of
// the run's input files. A file that is the program's own standard output or
// error is not opened again: the lines go through that stream, each whole.
void createResultFile();

void writeTraitHeader(const std::string& name);
// The title and column header of the section of scanDim.
void writeScanDimensionHeader();
// The body of a section whose dimension exceeds the SNPs of the genotype.
void writeTooFewSnps(unsigned int numSnps, bool cutData);
void writeTraitEnd();

// Closes the result file and checks that every line reached it.
void closeResultFile();

} // namespace Vorq
} // namespace Gwas
