#include "LogitFit.h"

#include <algorithm>
#include <cmath>

#include "LogitNewtonSystem.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

namespace {

// The largest change that a step of the coefficients makes to a subject's
// linear predictor.
double largestPredictorChange(const DesignMatrix& x, const Vector& step, std::uint64_t numSubjects) {
    double largest = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        largest = std::max(largest, std::fabs(linearPredictor(x, i, step)));
    }
    return largest;
}

// The largest change of a subject's fitted probability between two sets of
// coefficients.
double largestProbabilityChange(const DesignMatrix& x, const Vector& from, const Vector& to,
                                std::uint64_t numSubjects) {
    double largest = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const double before = 1.0 / (1.0 + std::exp(-linearPredictor(x, i, from)));
        const double after = 1.0 / (1.0 + std::exp(-linearPredictor(x, i, to)));
        largest = std::max(largest, std::fabs(after - before));
    }
    return largest;
}

// A settled deviance ends the fit only when the fitted probabilities have
// stopped moving too. The terms of subjects pressed towards 0 or 1 shrink
// with their gradient and weight alike (as e^-|eta|), so while such subjects
// move towards a solution far out, each step still moves the linear
// predictor of the one that dominates them by about 1, and the next step
// nearly as far, though the deviance has all but stopped changing; the
// effect of a covariate whose spread within the other subjects is small
// beside its spread overall is then still ahead of those subjects. So the
// change still ahead of the probabilities is judged from the last two
// steps, as if each further step shrank as the last did: a fit that
// converges quadratically has almost none ahead, one whose steps keep their
// size has no end ahead. It must stay within a few single-precision units of
// a probability. Steps too small to move a probability by that much, or a
// step after which the deviance did not fall at all, are rounding's: the fit
// has arrived.
const double probabilityChangeAhead = 2.5e-7;
const double roundingStep = 1e-6;

bool converged(const DesignMatrix& x, const Vector& beta, const Vector& previousBeta, const Vector& lastStep,
               const Vector& previousStep, bool devianceFell, std::uint64_t numSubjects) {
    const double last = largestPredictorChange(x, lastStep, numSubjects);
    if (!devianceFell || last < roundingStep) {
        return true;
    }
    const double shrink = last / largestPredictorChange(x, previousStep, numSubjects);
    return shrink < 1.0 && largestProbabilityChange(x, previousBeta, beta, numSubjects) * shrink / (1.0 - shrink) <=
                               probabilityChangeAhead;
}

// The fit stops when the deviance changes by at most this much.
const double devianceTolerance = 1e-7;

} // namespace

void fitLogit(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t maxIterations,
              Vector& beta) {
    const std::uint64_t numParams = beta.size();
    Matrix augmented(numParams, Vector(numParams + 1));
    Vector step(numParams, 0.0);
    Vector previousStep(numParams, 0.0);
    Vector previousBeta = beta;
    double previousDeviance = 1e10;
    for (std::uint64_t iteration = 1;; ++iteration) {
        if (iteration > maxIterations) {
            TooManyIterationsException e;
            e << TagMathOperation("logistic regression");
            BOOST_THROW_EXCEPTION(e);
        }
        double deviance = accumulateNewtonSystem(x, isCase, beta, numSubjects, augmented);
        while (iteration > 1 && !(deviance <= previousDeviance + devianceTolerance)) {
            for (std::uint64_t k = 0; k < numParams; ++k) {
                step[k] /= 2;
                beta[k] = previousBeta[k] + step[k];
            }
            deviance = accumulateNewtonSystem(x, isCase, beta, numSubjects, augmented);
        }
        previousStep.swap(step);
        if (solveGaussJordan(augmented)) {
            for (std::uint64_t k = 0; k < numParams; ++k) {
                step[k] = augmented[k][numParams];
            }
        } else {
            step = weightedLeastSquaresStep(x, isCase, beta, numSubjects);
        }
        previousBeta = beta;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            beta[k] = beta[k] + step[k];
        }
        if (std::fabs(previousDeviance - deviance) <= devianceTolerance &&
            converged(x, beta, previousBeta, step, previousStep, deviance < previousDeviance, numSubjects)) {
            return;
        }
        previousDeviance = deviance;
    }
}

} // namespace Vorq
} // namespace Gwas
