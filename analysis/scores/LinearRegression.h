#pragma once

#include <cstdint>

#include "Score.h"

namespace Gwas {
namespace Vorq {

// Residuals of a least-squares regression of the values on the covariates,
// through the pseudo-inverse of the normal equations.
void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates);

} // namespace Vorq
} // namespace Gwas
