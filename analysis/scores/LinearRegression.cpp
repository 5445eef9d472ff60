#include "LinearRegression.h"

#include "DesignMatrix.h"
#include "Matrix.h"
#include "SingularValueDecomposition.h"

namespace Gwas {
namespace Vorq {

void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates) {
    const std::uint64_t numParams = numCovariates + 1;
    const double n = static_cast<double>(numSubjects);
    // On standardised covariates the normal equations are the covariances of
    // the columns (1 on the diagonal, 0 for a constant covariate), so that
    // neither a covariate's unit nor its offset decides which directions count
    // as collinear.
    DesignMatrix x(covariates, numSubjects, numCovariates);
    x.standardise();

    Matrix a(numParams, Vector(numParams));
    for (std::uint64_t r = 0; r < numParams; ++r) {
        for (std::uint64_t c = r; c < numParams; ++c) {
            double sum = 0.0;
            for (std::uint64_t i = 0; i < numSubjects; ++i) {
                sum += x.at(i, r) * x.at(i, c);
            }
            a[r][c] = a[c][r] = sum / n;
        }
    }
    pseudoInverse(a, negligible);

    Vector v(numParams, 0.0);
    for (std::uint64_t j = 0; j < numParams; ++j) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            v[j] += x.at(i, j) * static_cast<double>(values[i]);
        }
        v[j] /= n;
    }
    Vector b(numParams, 0.0);
    for (std::uint64_t r = 0; r < numParams; ++r) {
        for (std::uint64_t j = 0; j < numParams; ++j) {
            b[r] += a[r][j] * v[j];
        }
    }

    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        // Accumulated in single precision, term by term; the terms of centred
        // covariates stay as small as their effects.
        float fitted = 0.0f;
        for (std::uint64_t j = 0; j < numParams; ++j) {
            fitted += static_cast<float>(x.at(i, j) * b[j]);
        }
        scores[i] = values[i] - fitted;
    }
}

} // namespace Vorq
} // namespace Gwas
