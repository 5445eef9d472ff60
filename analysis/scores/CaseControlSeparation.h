#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Whether some linear combination of the design's columns separates the cases
// from the controls, completely or with ties on its boundary: then the
// logistic regression has no finite fit. The design must have full column
// rank. The test is exact up to rounding, unlike any sign the fit itself
// gives: a finite fit can press subjects' probabilities to within e^-26 of 0
// or 1 and move them by whole steps when its deviance has settled, as a fit
// that runs off along a separating direction does.
bool separatesCasesFromControls(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects,
                                std::uint64_t numParams);

} // namespace Vorq
} // namespace Gwas
