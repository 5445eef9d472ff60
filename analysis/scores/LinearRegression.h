#pragma once

#include <cstdint>

#include "Score.h"

namespace Gwas {
namespace Vorq {

// Residuals of a least-squares regression of the values on the covariates,
// through the pseudo-inverse of the normal equations of the standardised
// covariates: neither a covariate's unit nor its offset changes them, and a
// covariate collinear with others adds nothing.
void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates);

} // namespace Vorq
} // namespace Gwas
