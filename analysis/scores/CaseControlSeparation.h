#pragma once

#include <cstdint>

#include <vector>

#include "ColumnScale.h"
#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Whether some linear combination of the design's columns separates the cases
// from the controls, completely or with ties on its boundary: then the
// logistic regression has no finite fit. The covariates must not be
// collinear. The test is exact up to rounding, unlike any sign the fit itself
// gives: a finite fit can press subjects' probabilities to within e^-26 of 0
// or 1 and move them by whole steps when its deviance has settled, as a fit
// that runs off along a separating direction does.
// bulk: the scale of each column's bulk (bulkScale), the intercept's first.
bool separatesCasesFromControls(const Covariate& covariates, const std::vector<ColumnScale>& bulk,
                                const Vector& isCase, std::uint64_t numSubjects);

} // namespace Vorq
} // namespace Gwas
