/*
 * Declares, by GWAS_EXCEPTION_CLASS with base Exception, the errors met while reading data files.
 * They are grouped by what fails: genotype cells, map and chromosome columns, phenotype values,
 * marker codes and bodies, and a data file given together with a separate file. Their texts are
 * built from the attached tags in DataFileExceptions.cpp.
 */
#pragma once

#include "Exception.h"

namespace Gwas {

GWAS_EXCEPTION_CLASS(UnknownFirstColException, Exception);
GWAS_EXCEPTION_CLASS(NoGenotypeException, Exception);
GWAS_EXCEPTION_CLASS(AlleleNotACharException, Exception);
GWAS_EXCEPTION_CLASS(GenotypeNotBiallelicException, Exception);
GWAS_EXCEPTION_CLASS(UnexpectedAlleleCharException, Exception);

// These cover the map and chromosome columns. BadMuldavreChrException is for the Ch[num] form, and
// LtMinNumColsException is for a row with too few columns.
GWAS_EXCEPTION_CLASS(BadNativeChrException, Exception);
GWAS_EXCEPTION_CLASS(BadBpException, Exception);
GWAS_EXCEPTION_CLASS(BadMuldavreChrException, Exception);
GWAS_EXCEPTION_CLASS(NoMarkerNumbersException, Exception);
GWAS_EXCEPTION_CLASS(BadNumMarkersException, Exception);
GWAS_EXCEPTION_CLASS(NoMapBodyException, Exception);
GWAS_EXCEPTION_CLASS(NoBpException, Exception);
GWAS_EXCEPTION_CLASS(LtMinNumColsException, Exception);

GWAS_EXCEPTION_CLASS(NoPhenoValException, Exception);
GWAS_EXCEPTION_CLASS(BadPhenoValException, Exception);
GWAS_EXCEPTION_CLASS(AllAreCovException, Exception);

GWAS_EXCEPTION_CLASS(InvalidMarkerCodeException, Exception);
GWAS_EXCEPTION_CLASS(MarkerCodeDoubleSetException, Exception);
GWAS_EXCEPTION_CLASS(MarkerCodeMissingException, Exception);
GWAS_EXCEPTION_CLASS(MarkerCodeConflictException, Exception);
GWAS_EXCEPTION_CLASS(BadTraitNumberException, Exception);
GWAS_EXCEPTION_CLASS(NumTraitsNotSpecifiedException, Exception);
GWAS_EXCEPTION_CLASS(BodyMoreThanOnceException, Exception);

// These two messages name both conflicting files from tags instead of the file prefix.
GWAS_EXCEPTION_CLASS(PhenotypeFileConflictException, Exception);
GWAS_EXCEPTION_CLASS(GenotypeFileConflictException, Exception);

// A body header line without its closing ";": dropping its last token
// would silently lose a name and its values.
GWAS_EXCEPTION_CLASS(HeaderNotEndedException, Exception);

} // namespace Gwas
