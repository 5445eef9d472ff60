#include "CalcScores.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/format.hpp>

namespace Gwas {
namespace Vorq {

namespace {

typedef std::vector<double> Vector;
typedef std::vector<Vector> Matrix;

// Magnitudes below this count as zero in the decomposition and the
// pseudo-inverse.
const double negligible = 1e-8;

// Golub-Reinsch settles a singular value in a few sweeps (never more than 8
// in trials on designs with scales from 1e-3 to 1e10). The negligibility test
// is absolute, so on a matrix with large entries a superdiagonal entry may
// stall at rounding noise that is still above it; the values reached are then
// already exact to rounding. Going on to the next value after this many sweeps
// keeps the pseudo-inverse sound, where failing would reject sound data.
const unsigned int maxSvdSweeps = 30;

[[noreturn]] void throwNotComputable(const std::string& reason) {
    ScoresNotComputableException e;
    e << TagScoresFailure(reason);
    BOOST_THROW_EXCEPTION(e);
}

// Row-major n x p matrix: the intercept column of ones, then the covariates
// widened to double.
class DesignMatrix {
  public:
    DesignMatrix(const Covariate& covariates, std::uint64_t numSubjects, std::uint64_t numCovariates)
        : numCols_(numCovariates + 1), values_(numSubjects * numCols_) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            at(i, 0) = 1.0;
            for (std::uint64_t k = 1; k < numCols_; ++k) {
                at(i, k) = covariates.covariates[k - 1]->values()[i];
            }
        }
    }

    double& at(std::uint64_t row, std::uint64_t col) { return values_[row * numCols_ + col]; }
    double at(std::uint64_t row, std::uint64_t col) const { return values_[row * numCols_ + col]; }

  private:
    std::uint64_t numCols_;
    Vector values_;
};

// ---- Logistic regression ----

void checkBothGroups(std::uint64_t numCases, std::uint64_t numControls) {
    if (numCases == 0) {
        throwNotComputable("the trait has no cases, so the logistic regression has no solution.");
    }
    if (numControls == 0) {
        throwNotComputable("the trait has no controls, so the logistic regression has no solution.");
    }
}

// A constant covariate cannot be standardised (its spread is 0).
void checkSpread(const Covariate& covariates, std::uint64_t numSubjects) {
    for (const auto& covariate : covariates.covariates) {
        const boost::shared_array<float> values = covariate->values();
        if (std::all_of(values.get(), values.get() + numSubjects, [&](float v) { return v == values[0]; })) {
            throwNotComputable(
                (boost::format("the covariate '%s' has the same value for every subject.") % covariate->name()).str());
        }
    }
}

// Centres and scales the covariate columns by their population spread; the
// intercept keeps mean 0 and spread 1.
void standardise(DesignMatrix& x, std::uint64_t numSubjects, std::uint64_t numParams, Vector& mean, Vector& sd) {
    for (std::uint64_t k = 1; k < numParams; ++k) {
        double sum = 0.0;
        double sumOfSquares = 0.0;
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            sum += x.at(i, k);
            sumOfSquares += x.at(i, k) * x.at(i, k);
        }
        mean[k] = sum / numSubjects;
        sd[k] = std::sqrt(std::fabs(sumOfSquares / numSubjects - mean[k] * mean[k]));
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            x.at(i, k) = (x.at(i, k) - mean[k]) / sd[k];
        }
    }
}

struct LogitTerms {
    double probability;
    double logProbability;
    double logComplement;
    double weight;
};

// Beyond +-15 the tails are taken from their asymptotic forms, which keeps
// the logarithms finite.
LogitTerms logitTerms(double eta) {
    LogitTerms t;
    if (eta > 15) {
        t.weight = std::exp(-eta);
        t.logProbability = -t.weight;
        t.probability = std::exp(t.logProbability);
        t.logComplement = -eta;
    } else if (eta < -15) {
        t.weight = std::exp(eta);
        t.probability = t.weight;
        t.logProbability = eta;
        t.logComplement = -t.weight;
    } else {
        t.probability = 1.0 / (std::exp(-eta) + 1.0);
        t.logProbability = std::log(t.probability);
        t.logComplement = std::log(1.0 - t.probability);
        t.weight = (1.0 - t.probability) * t.probability;
    }
    return t;
}

// Fills the information matrix (first numParams columns) and the gradient
// (last column) of the augmented system at beta; returns the deviance.
double accumulateNewtonSystem(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                              std::uint64_t numSubjects, Matrix& augmented) {
    const std::uint64_t numParams = beta.size();
    for (Vector& row : augmented) {
        std::fill(row.begin(), row.end(), 0.0);
    }
    double deviance = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        double eta = beta[0];
        for (std::uint64_t k = 1; k < numParams; ++k) {
            eta += x.at(i, k) * beta[k];
        }
        const LogitTerms t = logitTerms(eta);
        const double c = isCase[i];
        deviance = deviance - 2 * c * t.logProbability - 2 * (1 - c) * t.logComplement;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            augmented[k][numParams] += (c - t.probability) * x.at(i, k);
            for (std::uint64_t l = k; l < numParams; ++l) {
                augmented[k][l] += x.at(i, k) * x.at(i, l) * t.weight;
            }
        }
    }
    for (std::uint64_t k = 0; k < numParams; ++k) {
        for (std::uint64_t l = 0; l < k; ++l) {
            augmented[k][l] = augmented[l][k];
        }
    }
    return deviance;
}

// A pivot is the diagonal entry's share that the earlier covariates do not
// explain (1 - R^2, weighted). Below this share the columns are collinear up
// to rounding, and the step would follow rounding noise.
const double singularPivotShare = 1e-10;

// Gauss-Jordan elimination without pivoting; the last column becomes the
// solution.
void solveGaussJordan(Matrix& augmented) {
    const std::size_t numRows = augmented.size();
    Vector diagonal(numRows);
    for (std::size_t r = 0; r < numRows; ++r) {
        diagonal[r] = augmented[r][r];
    }
    for (std::size_t r = 0; r < numRows; ++r) {
        Vector& pivotRow = augmented[r];
        const double pivot = pivotRow[r];
        if (!(std::fabs(pivot) > singularPivotShare * std::fabs(diagonal[r]))) {
            throwNotComputable("the covariates are collinear, so the logistic regression meets a singular system.");
        }
        pivotRow[r] = 1.0;
        for (double& entry : pivotRow) {
            entry /= pivot;
        }
        for (std::size_t s = 0; s < numRows; ++s) {
            if (s == r) {
                continue;
            }
            Vector& row = augmented[s];
            const double f = row[r];
            row[r] = 0.0;
            for (std::size_t j = 0; j < row.size(); ++j) {
                row[j] -= f * pivotRow[j];
            }
        }
    }
}

// Newton-Raphson on the standardised covariates; stops when the deviance
// changes by at most 1e-7 (the step of that iteration still applies).
void fitLogit(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t maxIterations,
              Vector& beta) {
    const std::uint64_t numParams = beta.size();
    Matrix augmented(numParams, Vector(numParams + 1));
    double previousDeviance = 1e10;
    for (std::uint64_t iteration = 1;; ++iteration) {
        if (iteration > maxIterations) {
            TooManyIterationsException e;
            e << TagMathOperation("logistic regression");
            BOOST_THROW_EXCEPTION(e);
        }
        const double deviance = accumulateNewtonSystem(x, isCase, beta, numSubjects, augmented);
        if (!std::isfinite(deviance)) {
            throwNotComputable("the deviance of the logistic regression is not finite.");
        }
        solveGaussJordan(augmented);
        for (std::uint64_t k = 0; k < numParams; ++k) {
            beta[k] = beta[k] + augmented[k][numParams];
        }
        if (std::fabs(previousDeviance - deviance) <= 1e-7) {
            return;
        }
        previousDeviance = deviance;
    }
}

// ---- Least squares ----

double calcHypotenuse(double a, double b) {
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB) {
        return absA * std::sqrt(1.0 + (absB / absA) * (absB / absA));
    }
    if (absB < negligible) {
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
// into r (r[0] = 0).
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
            if (std::fabs(scale) >= negligible) {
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
            if (std::fabs(scale) >= negligible) {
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
            if (std::fabs(g) >= negligible) {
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
        if (std::fabs(g) >= negligible) {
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
        double h = calcHypotenuse(f, g);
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
void sweep(Matrix& a, Vector& w, Matrix& v, Vector& r, std::size_t l, std::size_t k) {
    double x = w[l];
    const std::size_t nm = k - 1;
    double y = w[nm];
    double z = w[k];
    double g = r[nm];
    double h = r[k];
    double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
    g = calcHypotenuse(f, 1.0);
    f = ((x - z) * (x + z) + h * ((y / (f + withSignOf(g, f))) - h)) / x;
    double c = 1.0;
    double s = 1.0;
    for (std::size_t j = l; j <= nm; ++j) {
        const std::size_t i = j + 1;
        g = r[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = calcHypotenuse(f, h);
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
        z = calcHypotenuse(f, h);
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

// a = U diag(w) V^T by Golub-Reinsch: a becomes U; w (size n) and v (n x n)
// are sized by the caller. Negligibility is the absolute threshold eps.
void svdCmp(Matrix& a, Vector& w, Matrix& v, double eps) {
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
            if (sweeps == maxSvdSweeps) {
                break;
            }
            sweep(a, w, v, r, l, k);
        }
    }
}

// Replaces the square matrix a by its Moore-Penrose pseudo-inverse; singular
// values of magnitude at most eps are dropped.
void pseudoInverse(Matrix& a, double eps) {
    const std::size_t m = a.size();
    Matrix u = a;
    Vector w(m);
    Matrix v(m, Vector(m));
    svdCmp(u, w, v, eps);
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < m; ++k) {
            double sum = 0.0;
            for (std::size_t l = 0; l < m; ++l) {
                if (std::fabs(w[l]) > eps) {
                    sum += v[j][l] * u[k][l] / w[l];
                }
            }
            a[j][k] = sum;
        }
    }
}

} // namespace

void calcLogitScores(const float* y, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                     std::uint64_t numCovariates, std::uint64_t maxIterations) {
    const std::uint64_t numParams = numCovariates + 1;
    Vector isCase(numSubjects, 0.0);
    std::uint64_t numCases = 0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        if (y[i] > 0.5f) {
            isCase[i] = 1.0;
            ++numCases;
        }
    }
    checkBothGroups(numCases, numSubjects - numCases);
    checkSpread(covariates, numSubjects);

    DesignMatrix x(covariates, numSubjects, numCovariates);
    Vector mean(numParams, 0.0);
    Vector sd(numParams, 1.0);
    standardise(x, numSubjects, numParams, mean, sd);

    Vector beta(numParams, 0.0);
    beta[0] = std::log(static_cast<double>(numCases) / static_cast<double>(numSubjects - numCases));
    fitLogit(x, isCase, numSubjects, maxIterations, beta);
    for (std::uint64_t k = 1; k < numParams; ++k) {
        beta[k] = beta[k] / sd[k];
        beta[0] = beta[0] - beta[k] * mean[k];
    }

    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        double eta = beta[0];
        for (std::uint64_t k = 1; k < numParams; ++k) {
            eta += static_cast<double>(covariates.covariates[k - 1]->values()[i]) * beta[k];
        }
        const double e = std::exp(eta);
        // e^eta beyond the range of double: the probability is 1.
        const double probability = std::isinf(e) ? 1.0 : e / (e + 1);
        scores[i] = static_cast<float>(static_cast<double>(y[i]) - probability);
    }
}

void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates) {
    const std::uint64_t numParams = numCovariates + 1;
    const DesignMatrix x(covariates, numSubjects, numCovariates);

    Matrix a(numParams, Vector(numParams));
    for (std::uint64_t r = 0; r < numParams; ++r) {
        for (std::uint64_t c = r; c < numParams; ++c) {
            double sum = 0.0;
            for (std::uint64_t i = 0; i < numSubjects; ++i) {
                sum += x.at(i, r) * x.at(i, c);
            }
            a[r][c] = a[c][r] = sum;
        }
    }
    pseudoInverse(a, negligible);

    Vector v(numParams, 0.0);
    for (std::uint64_t j = 0; j < numParams; ++j) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            v[j] += x.at(i, j) * static_cast<double>(values[i]);
        }
    }
    Vector b(numParams, 0.0);
    for (std::uint64_t r = 0; r < numParams; ++r) {
        for (std::uint64_t j = 0; j < numParams; ++j) {
            b[r] += a[r][j] * v[j];
        }
    }

    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        // Accumulated in single precision, term by term.
        float fitted = 0.0f;
        for (std::uint64_t j = 0; j < numParams; ++j) {
            fitted += static_cast<float>(x.at(i, j) * b[j]);
        }
        scores[i] = values[i] - fitted;
    }
}

std::string TooManyIterationsException::message_() const {
    return (boost::format(
                "VORQ is not suitable for analyzing the data. It requires too many iterations to do the %s.") %
            required<TagMathOperation>())
        .str();
}

} // namespace Vorq
} // namespace Gwas
