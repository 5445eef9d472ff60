/*
 * Computes the decomposition of a design given as columns: Householder reflections are applied in
 * place to make R, svdCmp decomposes R, and the queries then rotate a vector by the stored
 * reflections, take its coordinates along U_R, and keep only the directions whose singular value
 * exceeds a share of the largest. Each query needs only the state the constructor leaves behind:
 * the reflections in columns_ and tau_, U_R, w_ and v_.
 */
#include "DesignFactorisation.h"

#include <algorithm>
#include <cmath>

#include "SingularValueDecomposition.h"

namespace Gwas {
namespace Vorq {

namespace {

// The sum of a[i] b[i] from i = first on.
double dot(const Vector& a, const Vector& b, std::size_t first) {
    double sum = 0.0;
    for (std::size_t i = first; i < a.size(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

} // namespace

DesignFactorisation::DesignFactorisation(std::vector<Vector> columns)
    : columns_(std::move(columns)), tau_(columns_.size(), 0.0) {
    const std::size_t p = columns_.size();
    Matrix r(p, Vector(p, 0.0));
    for (std::size_t j = 0; j < p; ++j) {
        Vector& u = columns_[j];
        // alpha is the diagonal entry and below is the squared length under it, so that norm is
        // the length of the column from the diagonal down.
        const double alpha = u[j];
        const double below = dot(u, u, j + 1);
        // A column with nothing below its diagonal needs no reflection.
        if (below == 0.0) {
            r[j][j] = alpha;
        } else {
            const double norm = std::sqrt(alpha * alpha + below);
            // The sign opposite to alpha's keeps alpha - beta free of
            // cancellation.
            const double beta = alpha >= 0.0 ? -norm : norm;
            // Scaling u so that its diagonal entry is 1 makes tau this; for a column (3, 4): norm
            // 5, beta -5, tau 1.6, u (1, 0.5), and reflecting (3, 4) gives s = 8 and (-5, 0).
            tau_[j] = (beta - alpha) / beta;
            const double scale = 1.0 / (alpha - beta);
            for (std::size_t i = j + 1; i < u.size(); ++i) {
                u[i] *= scale;
            }
            r[j][j] = beta;
            // The later columns must take this reflection before their own turn comes, or their
            // entries from the diagonal down would belong to the unreflected design.
            for (std::size_t k = j + 1; k < p; ++k) {
                reflect(j, columns_[k]);
            }
        }
        // Entries above the diagonal are final once the earlier reflections have passed; column
        // j's own entries below its diagonal keep its u.
        for (std::size_t i = 0; i < j; ++i) {
            r[i][j] = u[i];
        }
    }
    // Each column of R is as long as the column of Z it comes from, so the
    // thresholds made for Z's entries hold for R's.
    w_.assign(p, 0.0);
    v_.assign(p, Vector(p, 0.0));
    svdCmp(r, w_, v_, negligible);
    // The header names triangleLeft_ U_R, so after svdCmp r holds the left factor rather than R.
    triangleLeft_ = std::move(r);
}

void DesignFactorisation::reflect(std::size_t j, Vector& x) const {
    if (tau_[j] == 0.0) {
        return;
    }
    const Vector& u = columns_[j];
    // s is tau times u^T x, with u's implied leading 1 taking x[j].
    const double s = tau_[j] * (x[j] + dot(u, x, j + 1));
    x[j] -= s;
    for (std::size_t i = j + 1; i < x.size(); ++i) {
        x[i] -= s * u[i];
    }
}

Vector DesignFactorisation::rotated(const Vector& y) const {
    Vector result = y;
    // Q^T = H_{p-1} ... H_0, so the reflections go in forward order.
    for (std::size_t j = 0; j < columns_.size(); ++j) {
        reflect(j, result);
    }
    return result;
}

double DesignFactorisation::coordinate(const Vector& rotated, std::size_t l) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        sum += triangleLeft_[i][l] * rotated[i];
    }
    return sum;
}

bool DesignFactorisation::kept(std::size_t l, double keptShare) const {
    // The comparison is strict, so a zero singular value is dropped even when keptShare is 0.
    return w_[l] > keptShare * *std::max_element(w_.begin(), w_.end());
}

// Onto the kept left singular vectors among the first p columns of Q, then
// back through Q.
Vector DesignFactorisation::projection(const Vector& y, double keptShare) const {
    const std::size_t p = columns_.size();
    const Vector inQ = rotated(y);
    Vector projected(y.size(), 0.0);
    for (std::size_t l = 0; l < p; ++l) {
        if (!kept(l, keptShare)) {
            continue;
        }
        const double c = coordinate(inQ, l);
        for (std::size_t i = 0; i < p; ++i) {
            projected[i] += triangleLeft_[i][l] * c;
        }
    }
    // Q = H_0 ... H_{p-1} takes the reflections in reverse; the entries past p start at zero,
    // because the projection lies in the span of Q's first p columns.
    for (std::size_t j = p; j-- > 0;) {
        reflect(j, projected);
    }
    return projected;
}

Vector DesignFactorisation::leastSquares(const Vector& y, double keptShare) const {
    const std::size_t p = columns_.size();
    const Vector inQ = rotated(y);
    Vector b(p, 0.0);
    for (std::size_t l = 0; l < p; ++l) {
        if (!kept(l, keptShare)) {
            continue;
        }
        const double c = coordinate(inQ, l);
        for (std::size_t k = 0; k < p; ++k) {
            // V diag(1/w) U^T y over the kept directions only, so that no tiny w is divided by.
            b[k] += v_[k][l] * c / w_[l];
        }
    }
    return b;
}

Vector DesignFactorisation::normalSolution(const Vector& g, double keptShare) const {
    const std::size_t p = columns_.size();
    Vector b(p, 0.0);
    for (std::size_t l = 0; l < p; ++l) {
        if (!kept(l, keptShare)) {
            continue;
        }
        double along = 0.0;
        for (std::size_t k = 0; k < p; ++k) {
            along += v_[k][l] * g[k];
        }
        for (std::size_t k = 0; k < p; ++k) {
            // (Z^T Z)^+ is V diag(1/w^2) V^T; g has only p entries, so no reflection is needed.
            b[k] += v_[k][l] * along / (w_[l] * w_[l]);
        }
    }
    return b;
}

} // namespace Vorq
} // namespace Gwas
