#pragma once

#include <cstdint>

#include "Score.h"

namespace Gwas {
namespace Vorq {

// Residuals of a least-squares regression of the values on the covariates,
// through the singular value decomposition of the standardised design:
// neither a covariate's unit nor its offset changes them, a relation among
// the covariates that holds at every subject within rounding counts as
// exact, and a direction of the design below 1e-7 of its largest singular
// value counts as collinear and adds nothing.
void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates);

} // namespace Vorq
} // namespace Gwas
