#include "LogitRefinement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "LogitNewtonSystem.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

namespace {

// The score equations vanish when each column's gradient lies below this
// share of its terms' magnitudes, and the Newton step that it asks for moves
// no fitted probability by more than the accepted change: both far within
// what the scores are used to.
const double gradientShare = 1e-9;
const double acceptedProbabilityChange = 1e-7;

// Each pass but the last few lowers the deviance; a subject far out that
// holds the fit back near its own side takes a few dozen.
const int maxRefinements = 100;

// A step shorter than this share of the Newton step changes nothing that
// double precision holds.
const double minimumFactor = 1e-30;

// The score equations at beta: per column, the gradient of the
// log-likelihood, (c_i - p_i) x_i summed over the subjects, and the sum of
// the magnitudes of its terms. At a fit the gradient vanishes beside the
// magnitudes.
struct ScoreEquations {
    Vector gradient;
    Vector magnitude;
};

ScoreEquations scoreEquations(const ExtendedDesign& exact, const Vector& isCase, const Vector& beta,
                              std::uint64_t numSubjects) {
    const std::uint64_t numParams = beta.size();
    std::vector<long double> gradient(numParams, 0.0L);
    std::vector<long double> magnitude(numParams, 0.0L);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const long double residual = logitResidual(exact.linearPredictor(i, beta), isCase[i] > 0.5);
        for (std::uint64_t k = 0; k < numParams; ++k) {
            const long double term = residual * exact.at(i, k);
            gradient[k] += term;
            magnitude[k] += std::fabs(term);
        }
    }
    return ScoreEquations{Vector(gradient.begin(), gradient.end()), Vector(magnitude.begin(), magnitude.end())};
}

// -2 log p for a case and -2 log(1 - p) for a control, as 2 log(1 + e^-m)
// with m the margin, eta for a case and -eta for a control.
long double deviance(const ExtendedDesign& exact, const Vector& isCase, const Vector& beta,
                     std::uint64_t numSubjects) {
    long double sum = 0.0L;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const long double eta = exact.linearPredictor(i, beta);
        const long double margin = isCase[i] > 0.5 ? eta : -eta;
        sum += 2 * (margin > 0 ? std::log1p(std::exp(-margin)) : -margin + std::log1p(std::exp(margin)));
    }
    return sum;
}

// The largest change of a subject's fitted probability between two sets of
// coefficients.
long double largestProbabilityChange(const ExtendedDesign& exact, const Vector& from, const Vector& to,
                                     std::uint64_t numSubjects) {
    long double largest = 0.0L;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const long double before = logitResidual(exact.linearPredictor(i, from), false);
        const long double after = logitResidual(exact.linearPredictor(i, to), false);
        largest = std::max(largest, std::fabs(after - before));
    }
    return largest;
}

bool gradientVanishes(const ScoreEquations& equations) {
    for (std::size_t k = 0; k < equations.gradient.size(); ++k) {
        if (!(std::fabs(equations.gradient[k]) <= gradientShare * equations.magnitude[k])) {
            return false;
        }
    }
    return true;
}

Vector along(const Vector& beta, const Vector& step, double factor) {
    Vector result(beta);
    for (std::size_t k = 0; k < result.size(); ++k) {
        result[k] += factor * step[k];
    }
    return result;
}

} // namespace

// A Newton step judges its length by the curvature where it starts, which
// subjects far out make a poor guide. One whose probability the fit has
// pressed towards its side without reaching it still weighs there, and its
// curvature along its own covariates dwarfs everyone else's, so that every
// step is as short as that subject allows, while the optimum lies where it
// weighs nothing: the Newton step is negligible though the gradient is not.
// One that weighs nothing yet holds the fit back only near its own side
// makes the Newton step run past it by orders of magnitude. So the step is
// lengthened while the deviance keeps falling along it, or halved until it
// falls. The fit is accepted when the Newton step moves no fitted
// probability by more than the accepted change and either the gradient
// vanishes beside its terms or the step does not lower the deviance in
// extended precision: a gradient that does not vanish can be one subject's
// alone, pressed to within 1e-16 of its side, which no step would change.
void refineLogitFit(const DesignMatrix& x, const ExtendedDesign& exact, const Vector& isCase,
                    std::uint64_t numSubjects, Vector& beta) {
    for (int pass = 0; pass <= maxRefinements; ++pass) {
        const ScoreEquations equations = scoreEquations(exact, isCase, beta, numSubjects);
        const Vector step = newtonStep(x, isCase, beta, equations.gradient, numSubjects);
        const long double start = deviance(exact, isCase, beta, numSubjects);
        double factor = 1.0;
        long double reached = deviance(exact, isCase, along(beta, step, factor), numSubjects);
        if (largestProbabilityChange(exact, beta, along(beta, step, 1.0), numSubjects) <= acceptedProbabilityChange &&
            (gradientVanishes(equations) || !(reached < start))) {
            return;
        }
        if (reached < start) {
            for (;;) {
                const long double longer = deviance(exact, isCase, along(beta, step, 2 * factor), numSubjects);
                if (!(longer < reached)) {
                    break;
                }
                reached = longer;
                factor *= 2;
            }
        } else {
            while (!(reached < start) && factor > minimumFactor) {
                factor /= 2;
                reached = deviance(exact, isCase, along(beta, step, factor), numSubjects);
            }
            if (!(reached < start)) {
                // No step lowers the deviance in extended precision: the fit
                // is as good as the arithmetic can tell.
                return;
            }
        }
        beta = along(beta, step, factor);
    }
    TooManyIterationsException e;
    e << TagMathOperation("logistic regression");
    BOOST_THROW_EXCEPTION(e);
}

long double logitResidual(long double eta, bool isCase) {
    return isCase ? 1.0L / (1.0L + std::exp(eta)) : -1.0L / (1.0L + std::exp(-eta));
}

} // namespace Vorq
} // namespace Gwas
