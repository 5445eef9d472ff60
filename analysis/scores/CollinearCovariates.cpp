#include "CollinearCovariates.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "DesignFactorisation.h"
#include "Matrix.h"
#include "RoundingRelations.h"
#include "ScaledDesignColumns.h"

namespace Gwas {
namespace Vorq {

namespace {

// A direction of the standardised design is a candidate only when it is
// weak beside the largest one: a covariate whose whole spread is a unit or
// two in the last place of its values, such as one that takes the values
// 1e9 and 1e9 + 64, is constant up to rounding, but its direction is as
// strong as any, and it is fitted like any two-valued covariate.
const double weakDirection = 1e-2;

// The direction that the decomposition of the standardised design finds is
// the one smallest over all subjects together; a few passes that weigh each
// subject by its own rounding turn it into the relation that holds at each.
const int refinements = 4;

// Direction l of the standardised design as a relation among the covariates
// on their own scale.
Vector relationOnOwnScale(const std::vector<ColumnScale>& scales, const Matrix& v, std::size_t l) {
    const std::size_t numParams = v.size();
    Vector beta(numParams);
    beta[0] = v[0][l];
    for (std::size_t k = 1; k < numParams; ++k) {
        beta[k] = v[k][l] / scales[k].spread;
        beta[0] -= beta[k] * scales[k].centre;
    }
    return beta;
}

// The column of the covariate that carries most of direction l.
std::uint64_t anchorOf(const Matrix& v, std::size_t l) {
    std::uint64_t anchor = 1;
    for (std::uint64_t k = 2; k < v.size(); ++k) {
        if (std::fabs(v[k][l]) > std::fabs(v[anchor][l])) {
            anchor = k;
        }
    }
    return anchor;
}

} // namespace

std::optional<std::uint64_t> roundingRelationAnchor(const Covariate& covariates, std::uint64_t numSubjects,
                                                    const std::vector<ColumnScale>& scales,
                                                    const DesignFactorisation& factorisation) {
    const std::uint64_t numParams = covariates.covariates.size() + 1;
    const Vector& w = factorisation.singularValues();
    const Matrix& v = factorisation.rightSingularVectors();
    const double largest = *std::max_element(w.begin(), w.end());
    const RoundingRelations relations(covariates, numSubjects);
    for (std::size_t l = 0; l < numParams; ++l) {
        if (!(w[l] <= weakDirection * largest)) {
            continue;
        }
        Vector beta = relationOnOwnScale(scales, v, l);
        if (!relations.candidate(beta)) {
            continue;
        }
        const std::uint64_t column = anchorOf(v, l);
        for (int pass = 0;; ++pass) {
            if (relations.holdsWithinRounding(beta)) {
                return column - 1;
            }
            if (pass == refinements) {
                break;
            }
            beta = relations.refined(beta, column);
        }
    }
    return std::nullopt;
}

bool collinearCovariates(const Covariate& covariates, std::uint64_t numSubjects) {
    ScaledDesignColumns design = scaledDesignColumns(covariates, numSubjects, covariates.covariates.size());
    const DesignFactorisation factorisation(std::move(design.columns));
    return roundingRelationAnchor(covariates, numSubjects, design.scales, factorisation).has_value();
}

} // namespace Vorq
} // namespace Gwas
