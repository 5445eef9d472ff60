#include "SingularValueDecomposition.h"

#include <algorithm>
#include <cmath>

namespace Gwas {
namespace Vorq {

namespace {

double calcHypotenuse(double a, double b, double eps) {
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB) {
        return absA * std::sqrt(1.0 + (absB / absA) * (absB / absA));
    }
    if (absB < eps) {
        return 0.0;
    }
    return absB * std::sqrt(1.0 + (absA / absB) * (absA / absB));
}

// The magnitude of a with the sign of b, where -0 counts as positive.
double withSignOf(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Applies the plane rotation (c, s) to columns first and second of m.
void rotateColumns(Matrix& m, std::size_t first, std::size_t second, double c, double s) {
    for (Vector& row : m) {
        const double y = row[first];
        const double z = row[second];
        row[first] = y * c + z * s;
        row[second] = z * c - y * s;
    }
}

// Householder reduction to bidiagonal form: diagonal into w, superdiagonal
// into r (r[0] = 0). A reflection is skipped only where the entries it acts
// on are all exactly 0: the accumulations below skip exactly the reflections
// skipped here (a scale is 0 exactly when the value it yields is), and any
// other rule leaves U and V out of step with the reduced matrix, so that
// the kept columns of U no longer span the design.
void bidiagonalise(Matrix& a, Vector& w, Vector& r) {
    const std::size_t m = a.size();
    const std::size_t n = a[0].size();
    double g = 0.0;
    double scale = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t l = i + 1;
        r[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        if (i < m) {
            for (std::size_t k = i; k < m; ++k) {
                scale += std::fabs(a[k][i]);
            }
            if (scale != 0.0) {
                for (std::size_t k = i; k < m; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                double f = a[i][i];
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][i] = f - g;
                for (std::size_t j = l; j < n; ++j) {
                    s = 0.0;
                    for (std::size_t k = i; k < m; ++k) {
                        s += a[k][i] * a[k][j];
                    }
                    f = s / h;
                    for (std::size_t k = i; k < m; ++k) {
                        a[k][j] += f * a[k][i];
                    }
                }
                for (std::size_t k = i; k < m; ++k) {
                    a[k][i] *= scale;
                }
            }
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        if (i < m && i != n - 1) {
            for (std::size_t k = l; k < n; ++k) {
                scale += std::fabs(a[i][k]);
            }
            if (scale != 0.0) {
                for (std::size_t k = l; k < n; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const double f = a[i][l];
                g = -withSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][l] = f - g;
                for (std::size_t k = l; k < n; ++k) {
                    r[k] = a[i][k] / h;
                }
                for (std::size_t j = l; j < m; ++j) {
                    s = 0.0;
                    for (std::size_t k = l; k < n; ++k) {
                        s += a[j][k] * a[i][k];
                    }
                    for (std::size_t k = l; k < n; ++k) {
                        a[j][k] += s * r[k];
                    }
                }
                for (std::size_t k = l; k < n; ++k) {
                    a[i][k] *= scale;
                }
            }
        }
    }
}

void accumulateRightTransformations(const Matrix& a, const Vector& r, Matrix& v) {
    const std::size_t n = a[0].size();
    double g = 0.0;
    std::size_t l = n;
    for (std::size_t i = n; i-- > 0;) {
        if (i < n - 1) {
            if (g != 0.0) {
                for (std::size_t j = l; j < n; ++j) {
                    // Two divisions keep the quotient from underflowing.
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                }
                for (std::size_t j = l; j < n; ++j) {
                    double s = 0.0;
                    for (std::size_t k = l; k < n; ++k) {
                        s += a[i][k] * v[k][j];
                    }
                    for (std::size_t k = l; k < n; ++k) {
                        v[k][j] += s * v[k][i];
                    }
                }
            }
            for (std::size_t j = l; j < n; ++j) {
                v[i][j] = v[j][i] = 0.0;
            }
        }
        v[i][i] = 1.0;
        g = r[i];
        l = i;
    }
}

void accumulateLeftTransformations(Matrix& a, const Vector& w) {
    const std::size_t m = a.size();
    const std::size_t n = a[0].size();
    for (std::size_t i = std::min(m, n); i-- > 0;) {
        const std::size_t l = i + 1;
        double g = w[i];
        for (std::size_t j = l; j < n; ++j) {
            a[i][j] = 0.0;
        }
        if (g != 0.0) {
            g = 1.0 / g;
            for (std::size_t j = l; j < n; ++j) {
                double s = 0.0;
                for (std::size_t k = l; k < m; ++k) {
                    s += a[k][i] * a[k][j];
                }
                const double f = (s / a[i][i]) * g;
                for (std::size_t k = i; k < m; ++k) {
                    a[k][j] += f * a[k][i];
                }
            }
            for (std::size_t j = i; j < m; ++j) {
                a[j][i] *= g;
            }
        } else {
            for (std::size_t j = i; j < m; ++j) {
                a[j][i] = 0.0;
            }
        }
        ++a[i][i];
    }
}

// The index l at or below k where the bidiagonal splits. When a negligible
// diagonal entry w[l-1] is met first, r[l] is cancelled by rotations.
std::size_t splitBidiagonal(Matrix& a, Vector& w, Vector& r, std::size_t k, double eps) {
    std::size_t l = k;
    for (;; --l) {
        // r[0] is 0, so the search ends at the latest there.
        if (std::fabs(r[l]) < eps) {
            return l;
        }
        if (std::fabs(w[l - 1]) < eps) {
            break;
        }
    }
    const std::size_t nm = l - 1;
    double c = 0.0;
    double s = 1.0;
    for (std::size_t i = l; i <= k; ++i) {
        const double f = s * r[i];
        r[i] = c * r[i];
        if (std::fabs(f) < eps) {
            break;
        }
        const double g = w[i];
        double h = calcHypotenuse(f, g, eps);
        w[i] = h;
        h = 1.0 / h;
        c = g * h;
        s = -f * h;
        rotateColumns(a, nm, i, c, s);
    }
    return l;
}

// One implicit-shift QR sweep over the block l..k, with the shift taken from
// its trailing 2 x 2 minor.
void sweep(Matrix& a, Vector& w, Matrix& v, Vector& r, std::size_t l, std::size_t k, double eps) {
    double x = w[l];
    const std::size_t nm = k - 1;
    double y = w[nm];
    double z = w[k];
    double g = r[nm];
    double h = r[k];
    double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
    g = calcHypotenuse(f, 1.0, eps);
    f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
    double c = 1.0;
    double s = 1.0;
    for (std::size_t j = l; j <= nm; ++j) {
        const std::size_t i = j + 1;
        g = r[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = calcHypotenuse(f, h, eps);
        r[j] = z;
        // A rotation of length 0 is arbitrary: the previous one serves.
        if (z != 0.0) {
            c = f / z;
            s = h / z;
        }
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotateColumns(v, j, i, c, s);
        z = calcHypotenuse(f, h, eps);
        w[j] = z;
        if (z != 0.0) {
            z = 1.0 / z;
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotateColumns(a, j, i, c, s);
    }
    r[l] = 0.0;
    r[k] = f;
    w[k] = x;
}

} // namespace

void svdCmp(Matrix& a, Vector& w, Matrix& v, double eps, unsigned int maxSweeps) {
    const std::size_t n = a[0].size();
    Vector r(n);
    bidiagonalise(a, w, r);
    accumulateRightTransformations(a, r, v);
    accumulateLeftTransformations(a, w);
    for (std::size_t k = n; k-- > 0;) {
        for (unsigned int sweeps = 0;; ++sweeps) {
            const std::size_t l = splitBidiagonal(a, w, r, k, eps);
            if (l == k) {
                if (w[k] < 0.0) {
                    w[k] = -w[k];
                    for (Vector& row : v) {
                        row[k] = -row[k];
                    }
                }
                break;
            }
            if (sweeps == maxSweeps) {
                break;
            }
            sweep(a, w, v, r, l, k, eps);
        }
    }
}

} // namespace Vorq
} // namespace Gwas
