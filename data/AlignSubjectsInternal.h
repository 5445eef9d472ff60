#pragma once

#include "Data.h"

namespace DataInternal {

// Puts every phenotype into the genotype's subject order, after checking that
// both hold the same subjects.
void alignSubjects(Gwas::Data& data);

} // namespace DataInternal
