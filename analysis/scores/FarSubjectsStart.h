#pragma once

#include <cstdint>
#include <vector>

#include "ColumnScale.h"
#include "DesignMatrix.h"
#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Moves beta, the start of a logistic fit of all subjects on the
// standardised design x, where subjects far out beside the others need it.
// Such subjects usually lie, at the fit, deep on their own group's side,
// where they weigh nothing. From a start where they do not (all coefficients
// but the intercept 0), their curvature, a million times any other subject's
// along their own covariates, holds every Newton step to the boundaries
// through them, along which the fit crawls, and the steps shrink before it
// arrives. So the subjects that are not far out are fitted first: when that
// fit puts every far subject deep on its own side, it is the fit of all
// (their terms vanish), and it is where all start. Otherwise some far
// subject decides the fit, and beta stays. maxIterations bounds that fit as
// it bounds the fit of all.
// bulk: the scale of each column's bulk (bulkScale), the intercept's first.
void startBesideSubjectsFarOut(const Covariate& covariates, const std::vector<ColumnScale>& bulk, const DesignMatrix& x,
                               const Vector& isCase, std::uint64_t maxIterations, Vector& beta);

} // namespace Vorq
} // namespace Gwas
