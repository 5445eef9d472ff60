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
        double eta = beta[0];
        for (std::uint64_t k = 1; k < numParams; ++k) {
            eta += x.at(i, k) * beta[k];
        }
        const LogitTerms t = logitTerms(eta);
        const double c = isCase[i];
        deviance = deviance - 2 * c * t.logProbability - 2 * (1 - c) * t.logComplement;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            augmented[k][numParams] += (c - t.probability) * x.at(i, k);
            for (std::uint64_t l = k; l < numParams; ++l) {
                augmented[k][l] += x.at(i, k) * x.at(i, l) * t.weight;
            }
        }
    }
    for (std::uint64_t k = 0; k < numParams; ++k) {
        for (std::uint64_t l = 0; l < k; ++l) {
            augmented[k][l] = augmented[l][k];
        }
    }
    return deviance;
}

// A pivot is the diagonal entry's share that the earlier covariates do not
// explain (1 - R^2, weighted). Below this share the columns are collinear up
// to rounding, and the step would follow rounding noise.
const double singularPivotShare = 1e-10;

// Gauss-Jordan elimination without pivoting; the last column becomes the
// solution.
void solveGaussJordan(Matrix& augmented) {
    const std::size_t numRows = augmented.size();
    Vector diagonal(numRows);
    for (std::size_t r = 0; r < numRows; ++r) {
        diagonal[r] = augmented[r][r];
    }
    for (std::size_t r = 0; r < numRows; ++r) {
        Vector& pivotRow = augmented[r];
        const double pivot = pivotRow[r];
        if (!(std::fabs(pivot) > singularPivotShare * std::fabs(diagonal[r]))) {
            throwNotComputable("the covariates are collinear, so the logistic regression meets a singular system.");
        }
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
}

// Newton-Raphson on the standardised covariates; stops when the deviance
// changes by at most 1e-7 (the step of that iteration still applies).
void fitLogit(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t maxIterations,
              Vector& beta) {
    const std::uint64_t numParams = beta.size();
    Matrix augmented(numParams, Vector(numParams + 1));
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
        solveGaussJordan(augmented);
        for (std::uint64_t k = 0; k < numParams; ++k) {
            beta[k] = beta[k] + augmented[k][numParams];
        }
        if (std::fabs(previousDeviance - deviance) <= 1e-7) {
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

// Every case fitted above 1/2 and every control below: the linear predictor
// separates the groups, so the likelihood grows without bound along it and
// the fit stopped only because the deviance had all but vanished. A fit with
// a finite solution leaves some subject on the other side.
void checkNotSeparated(const Vector& isCase, const Vector& probabilities) {
    for (std::size_t i = 0; i < isCase.size(); ++i) {
        const bool onItsSide = isCase[i] == 1.0 ? probabilities[i] > 0.5 : probabilities[i] < 0.5;
        if (!onItsSide) {
            return;
        }
    }
    throwNotComputable("the covariates separate the cases from the controls, so the logistic regression has no "
                       "solution.");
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

    Vector beta(numParams, 0.0);
    beta[0] = std::log(static_cast<double>(numCases) / static_cast<double>(numSubjects - numCases));
    fitLogit(x, isCase, numSubjects, maxIterations, beta);
    for (std::uint64_t k = 1; k < numParams; ++k) {
        beta[k] = beta[k] / x.spread(k);
        beta[0] = beta[0] - beta[k] * x.mean(k);
    }

    const Vector probabilities = fittedProbabilities(covariates, beta, numSubjects);
    checkNotSeparated(isCase, probabilities);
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
