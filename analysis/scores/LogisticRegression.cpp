#include "LogisticRegression.h"

#include <algorithm>
#include <cmath>

#include <boost/format.hpp>

#include "DesignMatrix.h"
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

// Adds weight times the outer product of subject i's design row to the
// upper triangle of the first numParams columns.
void addOuterProduct(const DesignMatrix& x, std::uint64_t i, double weight, Matrix& augmented) {
    const std::uint64_t numParams = augmented.size();
    for (std::uint64_t k = 0; k < numParams; ++k) {
        for (std::uint64_t l = k; l < numParams; ++l) {
            augmented[k][l] += x.at(i, k) * x.at(i, l) * weight;
        }
    }
}

void copyUpperTriangleDown(Matrix& augmented) {
    for (std::size_t k = 0; k < augmented.size(); ++k) {
        for (std::size_t l = 0; l < k; ++l) {
            augmented[k][l] = augmented[l][k];
        }
    }
}

double linearPredictor(const DesignMatrix& x, std::uint64_t i, const Vector& beta) {
    double eta = beta[0];
    for (std::uint64_t k = 1; k < beta.size(); ++k) {
        eta += x.at(i, k) * beta[k];
    }
    return eta;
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
        const LogitTerms t = logitTerms(linearPredictor(x, i, beta));
        const double c = isCase[i];
        deviance = deviance - 2 * c * t.logProbability - 2 * (1 - c) * t.logComplement;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            augmented[k][numParams] += (c - t.probability) * x.at(i, k);
        }
        addOuterProduct(x, i, t.weight, augmented);
    }
    copyUpperTriangleDown(augmented);
    return deviance;
}

// A pivot's share is what is left of its diagonal entry beside the columns
// before it (1 - R^2, weighted). Below this share the columns are collinear
// up to rounding, and the step would follow rounding noise.
const double singularPivotShare = 1e-10;

// Gauss-Jordan elimination without pivoting; the last column becomes the
// solution. Returns the smallest pivot share met, or 0, with the matrix
// spoilt, at a singular pivot.
double solveGaussJordan(Matrix& augmented) {
    const std::size_t numRows = augmented.size();
    Vector diagonal(numRows);
    for (std::size_t r = 0; r < numRows; ++r) {
        diagonal[r] = augmented[r][r];
    }
    double smallestShare = 1.0;
    for (std::size_t r = 0; r < numRows; ++r) {
        Vector& pivotRow = augmented[r];
        const double pivot = pivotRow[r];
        if (!(std::fabs(pivot) > singularPivotShare * std::fabs(diagonal[r]))) {
            return 0.0;
        }
        smallestShare = std::min(smallestShare, std::fabs(pivot) / std::fabs(diagonal[r]));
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
    return smallestShare;
}

// The smallest pivot share of the design itself, every subject weighing
// alike; 0 when the covariates are collinear. The first Newton system is
// this one times a common weight (every subject starts with the same fitted
// probability), so a singular system met later comes from the weights.
double designPivotShare(const DesignMatrix& x, std::uint64_t numSubjects, std::uint64_t numParams) {
    Matrix gram(numParams, Vector(numParams + 1, 0.0));
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        addOuterProduct(x, i, 1.0, gram);
    }
    copyUpperTriangleDown(gram);
    return solveGaussJordan(gram);
}

[[noreturn]] void throwCollinear() {
    throwNotComputable("the covariates are collinear, so the logistic regression meets a singular system.");
}

[[noreturn]] void throwSeparated() {
    throwNotComputable("the covariates separate the cases from the controls, so the logistic regression has no "
                       "solution.");
}

// A weighted pivot share is at least the design's share times the ratio of
// the smallest weight to the largest. A design whose shares all stay above
// this one meets a singular system only when the subjects that span some
// direction weigh 1e-4 of the others or less: fitted probabilities pressed
// towards 0 or 1, as a fit that runs off along a direction separating the
// cases from the controls presses them. Below it, ordinary weights may tip
// covariates that are collinear but for a small share.
const double nearlyCollinearShare = 1e-6;

// The largest change that a step of the coefficients makes to a subject's
// linear predictor.
double largestPredictorChange(const DesignMatrix& x, const Vector& step, std::uint64_t numSubjects) {
    double largest = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        largest = std::max(largest, std::fabs(linearPredictor(x, i, step)));
    }
    return largest;
}

// A fit without a finite solution stops only because the deviance terms of
// the separated subjects vanish. Their gradient and weight shrink alike (as
// e^-|eta|), so each Newton step still moves the linear predictor of the
// subject that dominates them by about 1, and the next step moves it as far.
// A finite fit converges quadratically: its last step is tiny, and where far
// subjects magnify it (a wide covariate range with overlap in the middle) it
// is still a small fraction of the step before. In trials the separated fits
// ended with steps of at least 1 that kept their size to 3%; the finite ones
// with steps below 0.01, or below 0.4 of the step before. Only a finite fit
// whose overlap is narrower than about 1e-8 of a covariate's range still
// runs like a separated one when its deviance settles, and is refused too.
const double divergingStep = 0.5;
const double divergingStepShare = 0.9;

bool stillDiverging(const DesignMatrix& x, const Vector& lastStep, const Vector& previousStep,
                    std::uint64_t numSubjects) {
    const double last = largestPredictorChange(x, lastStep, numSubjects);
    return last >= divergingStep && last >= divergingStepShare * largestPredictorChange(x, previousStep, numSubjects);
}

// Newton-Raphson on the standardised covariates; stops when the deviance
// changes by at most 1e-7 (the step of that iteration still applies).
void fitLogit(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t maxIterations,
              double designShare, Vector& beta) {
    const std::uint64_t numParams = beta.size();
    Matrix augmented(numParams, Vector(numParams + 1));
    Vector step(numParams, 0.0);
    Vector previousStep(numParams, 0.0);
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
        if (solveGaussJordan(augmented) == 0.0) {
            if (designShare < nearlyCollinearShare) {
                throwCollinear();
            }
            throwSeparated();
        }
        previousStep.swap(step);
        for (std::uint64_t k = 0; k < numParams; ++k) {
            step[k] = augmented[k][numParams];
            beta[k] = beta[k] + step[k];
        }
        if (std::fabs(previousDeviance - deviance) <= 1e-7) {
            if (stillDiverging(x, step, previousStep, numSubjects)) {
                throwSeparated();
            }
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

    DesignMatrix x(covariates, numSubjects, numCovariates);
    x.standardise();
    const double designShare = designPivotShare(x, numSubjects, numParams);
    if (designShare == 0.0) {
        throwCollinear();
    }

    Vector beta(numParams, 0.0);
    beta[0] = std::log(static_cast<double>(numCases) / static_cast<double>(numSubjects - numCases));
    fitLogit(x, isCase, numSubjects, maxIterations, designShare, beta);
    for (std::uint64_t k = 1; k < numParams; ++k) {
        beta[k] = beta[k] / x.spread(k);
        beta[0] = beta[0] - beta[k] * x.mean(k);
    }

    const Vector probabilities = fittedProbabilities(covariates, beta, numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = static_cast<float>(static_cast<double>(y[i]) - probabilities[i]);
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
