#pragma once

#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Magnitudes below this count as zero in the diagonalisation of a matrix whose
// entries are at most 1 in magnitude, as the scaled least-squares design's
// are: a few rounding units of them, and far below the smallest singular
// value that the fit keeps (1e-7 of the largest), so that what is dropped as
// negligible cannot move the directions kept.
const double negligible = 1e-15;

// Golub-Reinsch settles a singular value in a few sweeps (never more than 7
// in trials on scaled designs of up to 60 covariates, nearly collinear ones
// among them). Should rounding noise keep a superdiagonal entry above the
// absolute threshold, the values reached are already exact to rounding:
// going on to the next value after this many sweeps keeps the fit sound,
// where failing would reject sound data.
const unsigned int maxSvdSweeps = 30;

// a = U diag(w) V^T by Golub-Reinsch: a (m x n, m >= n) becomes U; w (size n)
// and v (n x n) are sized by the caller. In the diagonalisation, magnitudes
// below the absolute threshold eps count as zero; the reduction to bidiagonal
// form skips only what is exactly zero. The limit on the sweeps per singular
// value is a parameter only so that its rule can be checked.
void svdCmp(Matrix& a, Vector& w, Matrix& v, double eps, unsigned int maxSweeps = maxSvdSweeps);

} // namespace Vorq
} // namespace Gwas
