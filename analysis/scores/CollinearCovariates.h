#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Whether the covariates of a standardised logistic design are collinear: a
// direction of the design vanishes, or is no larger than rounding the
// covariates to single precision could make it. A direction beyond that is
// the data's own, however small beside the others, and is fitted.
bool collinearCovariates(const DesignMatrix& x, const Covariate& covariates, std::uint64_t numSubjects,
                         std::uint64_t numParams);

} // namespace Vorq
} // namespace Gwas
