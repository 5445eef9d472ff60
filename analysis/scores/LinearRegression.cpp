#include "LinearRegression.h"

#include <algorithm>
#include <cmath>

#include "DesignMatrix.h"
#include "Matrix.h"
#include "SingularValueDecomposition.h"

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
    DesignMatrix x(covariates, numSubjects, numCovariates);
    x.standardise();
    Matrix u = x.scaledRows();
    Vector w(numCovariates + 1);
    Matrix v(numCovariates + 1, Vector(numCovariates + 1));
    svdCmp(u, w, v, negligible);
    const double largest = *std::max_element(w.begin(), w.end());

    // The fitted values are the projection of the trait onto the columns of U
    // that the design spans, in double precision, and only the residual is
    // rounded to single precision: nearly collinear covariates have
    // coefficients up to 1e7 times the trait's scale, whose single-precision
    // terms would lose the residual to their rounding.
    Vector fitted(numSubjects, 0.0);
    for (std::size_t l = 0; l < w.size(); ++l) {
        if (!(w[l] > collinearShare * largest)) {
            continue;
        }
        double projection = 0.0;
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            projection += u[i][l] * static_cast<double>(values[i]);
        }
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            fitted[i] += u[i][l] * projection;
        }
    }
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = static_cast<float>(static_cast<double>(values[i]) - fitted[i]);
    }
}

} // namespace Vorq
} // namespace Gwas
