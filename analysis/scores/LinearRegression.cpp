#include "LinearRegression.h"

#include "DesignFactorisation.h"
#include "ScaledDesignColumns.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

namespace {

// Directions of the standardised design below this share of its largest
// singular value count as collinear. Above it the decomposition resolves
// them to many digits more than single-precision scores need.
const double collinearShare = 1e-7;

} // namespace

void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates) {
    const DesignFactorisation design(scaledDesignColumns(covariates, numSubjects, numCovariates).columns);

    // The intercept is always kept, so taking the trait's mean off changes no
    // residual; it keeps a large offset of the trait out of the rounding of
    // the projection, whose errors would otherwise scale with the offset
    // rather than with the residual.
    double sum = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        sum += static_cast<double>(values[i]);
    }
    const double mean = sum / numSubjects;
    Vector centred(numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        centred[i] = static_cast<double>(values[i]) - mean;
    }

    // The fitted values are the projection of the trait onto the left
    // singular vectors that the design spans, in double precision, and only
    // the residual is rounded to single precision: nearly collinear
    // covariates have coefficients up to 1e7 times the trait's scale, whose
    // single-precision terms would lose the residual to their rounding.
    const Vector fitted = design.projection(centred, collinearShare);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = static_cast<float>(centred[i] - fitted[i]);
    }
}

} // namespace Vorq
} // namespace Gwas
