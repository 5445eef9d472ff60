#include "LinearRegression.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "CollinearCovariates.h"
#include "DesignFactorisation.h"
#include "Matrix.h"
#include "ScaledDesignColumns.h"

namespace Gwas {
namespace Vorq {

namespace {

// Directions of the standardised design below this share of its largest
// singular value count as collinear. Above it the decomposition resolves
// them to many digits more than single-precision scores need.
const double collinearShare = 1e-7;

void fitScores(const DesignFactorisation& design, const float* values, float* scores, std::uint64_t numSubjects) {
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

} // namespace

void calcLinearScores(const float* values, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                      std::uint64_t numCovariates) {
    // A covariate that the others give within rounding, as a total written
    // beside its parts, spans nothing that they do not: it is left out, so
    // that the fit is that of the values as written rather than one along
    // their rounding. Another such relation may remain among the others.
    Covariate kept = covariates;
    kept.covariates.resize(numCovariates);
    for (;;) {
        ScaledDesignColumns scaled = scaledDesignColumns(kept, numSubjects, kept.covariates.size());
        const DesignFactorisation design(std::move(scaled.columns));
        const std::optional<std::uint64_t> redundant =
            roundingRelationAnchor(kept, numSubjects, scaled.scales, design);
        if (!redundant) {
            fitScores(design, values, scores, numSubjects);
            return;
        }
        kept.covariates.erase(kept.covariates.begin() + static_cast<std::ptrdiff_t>(*redundant));
    }
}

} // namespace Vorq
} // namespace Gwas
