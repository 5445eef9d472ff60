#pragma once

#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Magnitudes below this count as zero in the decomposition; the
// pseudo-inverse drops the singular values of at most this share of the
// largest one. The normal equations of the least-squares scores have entries
// of magnitude at most 1, so there both tests judge alike.
const double negligible = 1e-8;

// Golub-Reinsch settles a singular value in a few sweeps (never more than 8
// in trials on designs with scales from 1e-3 to 1e10). The negligibility test
// is absolute, so on a matrix with large entries a superdiagonal entry may
// stall at rounding noise that is still above it; the values reached are then
// already exact to rounding. Going on to the next value after this many sweeps
// keeps the pseudo-inverse sound, where failing would reject sound data.
const unsigned int maxSvdSweeps = 30;

// a = U diag(w) V^T by Golub-Reinsch: a (m x n, m >= n) becomes U; w (size n)
// and v (n x n) are sized by the caller. Negligibility is the absolute
// threshold eps. The limit on the sweeps per singular value is a parameter
// only so that its rule can be checked.
void svdCmp(Matrix& a, Vector& w, Matrix& v, double eps, unsigned int maxSweeps = maxSvdSweeps);

// Replaces the square matrix a by its Moore-Penrose pseudo-inverse; singular
// values of magnitude at most eps times the largest one are dropped, so that
// the rank does not depend on the matrix's scale.
void pseudoInverse(Matrix& a, double eps);

} // namespace Vorq
} // namespace Gwas
