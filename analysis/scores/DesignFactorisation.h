#pragma once

#include <cstddef>
#include <vector>

#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// The singular value decomposition of a tall design Z (n x p, n >= p) by way
// of its QR factorisation: Householder reflections, each applied to whole
// contiguous columns, make Z = Q R with R upper triangular (p x p), and
// Golub-Reinsch makes R = U_R diag(w) V^T, so that Z = (Q U_R) diag(w) V^T.
// The work is O(n p^2) in column order; Golub-Reinsch on Z itself does as
// much with strided row access and forms the n x p factor. Q and the left
// singular vectors Q U_R are never formed: the reflections are applied.
class DesignFactorisation {
public:
    // The columns of Z, each of n values at most 1 in magnitude, as the
    // scaled standardised design has them (see negligible).
    explicit DesignFactorisation(std::vector<Vector> columns);

    // The singular values of Z, one per column, in no particular order.
    const Vector& singularValues() const { return w_; }
    // V (p x p): column l is the right singular vector of singularValues()[l].
    const Matrix& rightSingularVectors() const { return v_; }

    // The projection of y (n values) onto the left singular vectors whose
    // singular value exceeds keptShare of the largest.
    Vector projection(const Vector& y, double keptShare) const;

    // The coefficients b of that projection, Z b, that lie along the kept
    // right singular vectors: the least-squares solution of Z b = y, of least
    // norm where Z is collinear.
    Vector leastSquares(const Vector& y, double keptShare) const;

    // (Z^T Z)^+ g along the kept right singular vectors: the solution of the
    // normal equations for a given right-hand side.
    Vector normalSolution(const Vector& g, double keptShare) const;

private:
    // Q^T y: its first p entries are y's coordinates along the first p
    // columns of Q, in which the left singular vectors are the columns of
    // U_R.
    Vector rotated(const Vector& y) const;

    // The coordinate of Q^T y along column l of U_R.
    double coordinate(const Vector& rotated, std::size_t l) const;

    bool kept(std::size_t l, double keptShare) const;

    // Applies the reflection of column j to x; each reflection is its own
    // inverse.
    void reflect(std::size_t j, Vector& x) const;

    // Column j holds above its diagonal column j of R and below it the
    // vector u of its reflection, whose diagonal entry, 1, is left implied.
    std::vector<Vector> columns_;
    // The factor tau of each reflection I - tau u u^T; 0 where the column
    // needed none.
    Vector tau_;
    Matrix triangleLeft_; // U_R
    Vector w_;
    Matrix v_;
};

} // namespace Vorq
} // namespace Gwas
