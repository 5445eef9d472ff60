#include "RoundingRelations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "DesignFactorisation.h"

namespace Gwas {
namespace Vorq {

namespace {

// A value read as single precision may be off by half a unit in its last
// place, and one rounding before it, in whatever computed it, may add as
// much: a relation that holds at every subject within twice the half units
// of the values it combines is rounding's. A difference of several units in
// the last place of a value is the data's.
const double roundingUnits = 2.0;

// What evaluating and finding a relation in double precision may leave of
// it, as a share of its terms: far below the rounding of single precision.
const double evaluationShare = 1e-12;

// A relation that rounding makes has combinations at most about as large as
// rounding's own over all subjects together, so a few times that is worth
// refining; only at each subject's own measure may a few subjects exceed it.
const double candidateUnits = 4.0;

// Directions of the weighted least-squares problem below this share of its
// largest singular value vanish: the relation leaves them to another.
const double negligibleShare = 1e-13;

double halfUnitInLastPlace(float value) {
    const float magnitude = std::fabs(value);
    return static_cast<double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity()) - magnitude) / 2;
}

// The least-squares solution over the given columns, each scaled to unit
// norm for the factorisation's absolute thresholds.
Vector leastSquares(std::vector<Vector> columns, const Vector& target) {
    Vector norms;
    for (Vector& column : columns) {
        double sumOfSquares = 0.0;
        for (double v : column) {
            sumOfSquares += v * v;
        }
        norms.push_back(std::sqrt(sumOfSquares));
        for (double& v : column) {
            v = norms.back() > 0.0 ? v / norms.back() : 0.0;
        }
    }
    Vector solution = DesignFactorisation(std::move(columns)).leastSquares(target, negligibleShare);
    for (std::size_t j = 0; j < solution.size(); ++j) {
        solution[j] = norms[j] > 0.0 ? solution[j] / norms[j] : 0.0;
    }
    return solution;
}

} // namespace

RoundingRelations::RoundingRelations(const Covariate& covariates, std::uint64_t numSubjects)
    : numSubjects_(numSubjects), numParams_(covariates.covariates.size() + 1) {
    for (const auto& covariate : covariates.covariates) {
        values_.push_back(covariate->values());
    }
}

double RoundingRelations::value_(std::uint64_t i, std::uint64_t k) const {
    return k == 0 ? 1.0 : static_cast<double>(values_[k - 1][i]);
}

double RoundingRelations::combination_(const Vector& beta, std::uint64_t i) const {
    double sum = 0.0;
    for (std::uint64_t k = 0; k < numParams_; ++k) {
        sum += beta[k] * value_(i, k);
    }
    return sum;
}

double RoundingRelations::allowance_(const Vector& beta, std::uint64_t i) const {
    double rounding = 0.0;
    double terms = 0.0;
    for (std::uint64_t k = 0; k < numParams_; ++k) {
        terms += std::fabs(beta[k] * value_(i, k));
        if (k > 0) {
            rounding += std::fabs(beta[k]) * halfUnitInLastPlace(values_[k - 1][i]);
        }
    }
    return roundingUnits * rounding + evaluationShare * terms;
}

bool RoundingRelations::candidate(const Vector& beta) const {
    double combinationSquares = 0.0;
    double allowanceSquares = 0.0;
    for (std::uint64_t i = 0; i < numSubjects_; ++i) {
        const double c = combination_(beta, i);
        const double a = allowance_(beta, i);
        combinationSquares += c * c;
        allowanceSquares += a * a;
    }
    return std::sqrt(combinationSquares) <= candidateUnits * std::sqrt(allowanceSquares);
}

bool RoundingRelations::holdsWithinRounding(const Vector& beta) const {
    for (std::uint64_t i = 0; i < numSubjects_; ++i) {
        if (!(std::fabs(combination_(beta, i)) <= allowance_(beta, i))) {
            return false;
        }
    }
    return true;
}

Vector RoundingRelations::refined(const Vector& beta, std::uint64_t anchor) const {
    std::vector<Vector> columns(numParams_ - 1, Vector(numSubjects_));
    Vector target(numSubjects_);
    for (std::uint64_t i = 0; i < numSubjects_; ++i) {
        const double weight = 1.0 / std::max(allowance_(beta, i), std::numeric_limits<double>::min());
        for (std::uint64_t k = 0, j = 0; k < numParams_; ++k) {
            if (k != anchor) {
                columns[j++][i] = weight * value_(i, k);
            }
        }
        target[i] = -weight * beta[anchor] * value_(i, anchor);
    }
    const Vector free = leastSquares(std::move(columns), target);
    Vector result(numParams_);
    for (std::uint64_t k = 0, j = 0; k < numParams_; ++k) {
        result[k] = k == anchor ? beta[anchor] : free[j++];
    }
    return result;
}

} // namespace Vorq
} // namespace Gwas
