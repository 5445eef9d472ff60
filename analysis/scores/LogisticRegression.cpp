#include "LogisticRegression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/format.hpp>

#include "CaseControlSeparation.h"
#include "CollinearCovariates.h"
#include "ColumnScale.h"
#include "DesignMatrix.h"
#include "LogitNewtonSystem.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

namespace {

[[noreturn]] void throwNotComputable(const std::string& reason) {
    ScoresNotComputableException e;
    e << TagScoresFailure(reason);
    BOOST_THROW_EXCEPTION(e);
}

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

[[noreturn]] void throwCollinear() {
    throwNotComputable("the covariates are collinear, so the logistic regression meets a singular system.");
}

[[noreturn]] void throwSeparated() {
    throwNotComputable("the covariates separate the cases from the controls, so the logistic regression has no "
                       "solution.");
}

// A covariate whose bulk spreads over less than this share of its spread has
// values far out beside ordinary ones. Centred on its mean, which such values
// dwarf, and divided by their spread, the ordinary values would differ only
// in digits that the fit cannot resolve once two covariates share a subject
// far out (from about 1e-7 of the spread on).
const double bulkShare = 1e-5;

// Per column (the intercept first), the scale of its bulk, and the scale
// that the fit standardises it with: its mean and spread, or for a covariate
// with values far out its bulk's.
void scalesOfColumns(const Covariate& covariates, std::uint64_t numSubjects, std::vector<ColumnScale>& bulk,
                     std::vector<ColumnScale>& fit) {
    bulk.assign(1, ColumnScale{0.0, 1.0});
    fit.assign(1, ColumnScale{0.0, 1.0});
    for (const auto& covariate : covariates.covariates) {
        const boost::shared_array<float> values = covariate->values();
        const Vector column(values.get(), values.get() + numSubjects);
        bulk.push_back(bulkScale(column));
        const ColumnScale whole = meanScale(column);
        fit.push_back(bulk.back().spread < bulkShare * whole.spread ? bulk.back() : whole);
    }
}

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

// Newton-Raphson on the standardised covariates; stops when the deviance
// changes by at most 1e-7 (the step of that iteration still applies) and the
// step shows that the fit has converged. A step that raises the deviance by
// more overshot, as a plain Newton step can far from the solution (a
// heavy-tailed covariate); it is halved until it no longer does, which a
// step short enough always achieves. A system that elimination finds
// singular is solved from the weighted design itself. The data are known to
// have a finite fit.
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

// The probabilities of the fit, from the coefficients on the covariates' own
// scale.
Vector fittedProbabilities(const Covariate& covariates, const Vector& beta, std::uint64_t numSubjects) {
    Vector probabilities(numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        double eta = beta[0];
        for (std::uint64_t k = 1; k < beta.size(); ++k) {
            eta += static_cast<double>(covariates.covariates[k - 1]->values()[i]) * beta[k];
        }
        const double e = std::exp(eta);
        // e^eta beyond the range of double: the probability is 1.
        probabilities[i] = std::isinf(e) ? 1.0 : e / (e + 1);
    }
    return probabilities;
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

    if (collinearCovariates(covariates, numSubjects)) {
        throwCollinear();
    }
    std::vector<ColumnScale> bulk;
    std::vector<ColumnScale> fit;
    scalesOfColumns(covariates, numSubjects, bulk, fit);
    if (separatesCasesFromControls(covariates, bulk, isCase, numSubjects)) {
        throwSeparated();
    }

    const DesignMatrix x(covariates, numSubjects, fit);

    Vector beta(numParams, 0.0);
    beta[0] = std::log(static_cast<double>(numCases) / static_cast<double>(numSubjects - numCases));
    fitLogit(x, isCase, numSubjects, maxIterations, beta);
    for (std::uint64_t k = 1; k < numParams; ++k) {
        beta[k] = beta[k] / x.scale(k).spread;
        beta[0] = beta[0] - beta[k] * x.scale(k).centre;
    }

    const Vector probabilities = fittedProbabilities(covariates, beta, numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = static_cast<float>(static_cast<double>(y[i]) - probabilities[i]);
    }
}

} // namespace Vorq
} // namespace Gwas
