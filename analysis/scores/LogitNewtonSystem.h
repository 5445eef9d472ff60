#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// The Newton-Raphson system of a logistic regression on a standardised
// design (intercept first) and its solution. isCase holds 1 for a case and 0
// for a control.

double linearPredictor(const DesignMatrix& x, std::uint64_t i, const Vector& beta);

// Fills the information matrix (first numParams columns) and the gradient
// (last column) of the augmented system at beta; returns the deviance.
double accumulateNewtonSystem(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                              std::uint64_t numSubjects, Matrix& augmented);

// Gauss-Jordan elimination without pivoting; the last column becomes the
// solution. Returns false, with the matrix spoilt, at a singular pivot.
bool solveGaussJordan(Matrix& augmented);

// The Newton step at beta from the weighted design itself, for a system that
// elimination finds singular.
Vector weightedLeastSquaresStep(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                                std::uint64_t numSubjects);

// The Newton step at beta for the given gradient: by elimination on the
// system, or through the weighted design where elimination finds it
// singular.
Vector newtonStep(const DesignMatrix& x, const Vector& isCase, const Vector& beta, const Vector& gradient,
                  std::uint64_t numSubjects);

} // namespace Vorq
} // namespace Gwas
