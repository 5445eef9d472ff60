#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "ExtendedDesign.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Accepts a logistic fit on a standardised design only when its score
// equations vanish, evaluated in extended precision on the covariates as
// read, refining it until they do; throws TooManyIterationsException when
// they will not. x and exact are the same design, in double and in extended
// precision; the Newton steps are taken on x.
void refineLogitFit(const DesignMatrix& x, const ExtendedDesign& exact, const Vector& isCase,
                    std::uint64_t numSubjects, Vector& beta);

// c - p at the linear predictor eta, from the side where it is small: 1 - p
// for a case, -p for a control, each without the cancellation of 1 - p.
long double logitResidual(long double eta, bool isCase);

} // namespace Vorq
} // namespace Gwas
