#pragma once

#include <cstdint>

#include "Score.h"

namespace Gwas {
namespace Vorq {

const std::uint64_t maxLogitIterations = 20000;

// Residuals of a logistic regression of case status (y > 0.5) on the
// covariates, fitted by Newton-Raphson on standardised covariates and
// accepted only when its score equations vanish in extended precision. Data
// without a finite fit (no cases or no controls, a constant covariate,
// collinear covariates, covariates that separate the cases from the
// controls, completely or with ties on the boundary, as a direction checked
// on every subject shows) raise ScoresNotComputableException. The limit on
// the iterations is a parameter only so that its rule can be checked.
void calcLogitScores(const float* y, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                     std::uint64_t numCovariates, std::uint64_t maxIterations = maxLogitIterations);

} // namespace Vorq
} // namespace Gwas
