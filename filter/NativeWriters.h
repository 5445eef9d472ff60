#pragma once

#include <ostream>

#include "data/Data.h"
#include "data/Genotype.h"
#include "data/GenotypeText.h"

namespace Gwas {
namespace Filter {

// The writers of the kept SNPs (the set bits of snpMask) in the native
// formats, in SNP index order; every subject is written.

// The texts of codes 0, 1 and 2 in the native genotype file: it has no
// marker-code line, so its reader knows no others.
MarkerCodes nativeCodes();

// One line per kept SNP: name, chromosome and position, separated by tabs.
void writeNativeMapFile(const Genotype& genotype, const char* fileName);

// The layout and form in which the genotype was read (given by its text):
// "#Ind" or "#Mk" rows, "-Allele" for the allele forms.
void writeNativeGenotypeFile(const GenotypeText& text, const Genotype& genotype, const char* fileName);

// Whether the text writes a genotype body in subject rows: the code form
// with its flag set and the subject-row allele form; SNP rows else.
bool hasSubjectRows(const GenotypeText& text);

// The genotype body in the layout that the text gives.
void writeGenotypeBody(const GenotypeText& text, const Genotype& genotype, bool terminators, std::ostream& out);

// A header line of the kept SNPs' names, then one line per subject. With
// terminators, every line ends with a ";" field.
void writeSubjectRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators,
                              std::ostream& out);

// A header line of the subjects' names, then one line per kept SNP.
void writeSnpRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators, std::ostream& out);

} // namespace Filter
} // namespace Gwas
