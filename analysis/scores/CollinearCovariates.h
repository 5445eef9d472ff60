#pragma once

#include <cstdint>

#include "Score.h"

namespace Gwas {
namespace Vorq {

// Whether the covariates of a logistic design are collinear:
// some linear relation among them holds at every subject within what
// rounding the values to single precision can make. The singular value
// decomposition decides which directions are candidates, so that the order
// of the covariates does not matter; a relation that fails at even one
// subject by more than rounding is the data's own, however weak beside the
// others, and is fitted.
bool collinearCovariates(const Covariate& covariates, std::uint64_t numSubjects);

} // namespace Vorq
} // namespace Gwas
