#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Newton-Raphson on the standardised covariates from the given coefficients;
// stops when the deviance changes by at most 1e-7 (the step of that
// iteration still applies) and the step shows that the fit has converged.
// A step that raises the deviance by more overshot, as a plain Newton step
// can far from the solution (a heavy-tailed covariate); it is halved until it
// no longer does, which a step short enough always achieves. A system that
// elimination finds singular is solved from the weighted design itself. The
// data are known to have a finite fit; more than maxIterations iterations
// throw TooManyIterationsException.
void fitLogit(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t maxIterations,
              Vector& beta);

} // namespace Vorq
} // namespace Gwas
