#include "LogitNewtonSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "DesignFactorisation.h"

namespace Gwas {
namespace Vorq {

namespace {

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

} // namespace

double linearPredictor(const DesignMatrix& x, std::uint64_t i, const Vector& beta) {
    double eta = beta[0];
    for (std::uint64_t k = 1; k < beta.size(); ++k) {
        eta += x.at(i, k) * beta[k];
    }
    return eta;
}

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

bool solveGaussJordan(Matrix& augmented) {
    const std::size_t numRows = augmented.size();
    Vector diagonal(numRows);
    for (std::size_t r = 0; r < numRows; ++r) {
        diagonal[r] = augmented[r][r];
    }
    for (std::size_t r = 0; r < numRows; ++r) {
        Vector& pivotRow = augmented[r];
        const double pivot = pivotRow[r];
        if (!(std::fabs(pivot) > singularPivotShare * std::fabs(diagonal[r]))) {
            return false;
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
    return true;
}

// Directions of the weighted design below this share of its largest singular
// value carry nothing that double precision resolves.
const double negligibleDirection = 1e-11;

namespace {

// The weighted design, the square root of the information matrix: its rows
// sqrt(w_i) x_i of the subjects whose weight has not underflowed, longest
// first, scaled to unit size for the decomposition's absolute thresholds, and
// factorised; with the working residuals (c_i - p_i) / sqrt(w_i) of the same
// rows. Householder reflections keep every row's own digits when the rows
// come largest first, so the rows are sorted by length: a subject far out on
// several covariates otherwise swamps the others' digits, and its rounding
// would make up the step.
struct WeightedDesign {
    DesignFactorisation factorisation;
    Vector workingResiduals;
    double size;
};

WeightedDesign weightedDesign(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                              std::uint64_t numSubjects) {
    const std::uint64_t numParams = beta.size();
    std::vector<std::uint64_t> weighing;
    Vector root(numSubjects, 0.0);
    Vector residual(numSubjects, 0.0);
    Vector length(numSubjects, 0.0);
    double sumOfSquares = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const LogitTerms t = logitTerms(linearPredictor(x, i, beta));
        if (t.weight == 0.0) {
            continue;
        }
        root[i] = std::sqrt(t.weight);
        residual[i] = (isCase[i] - t.probability) / root[i];
        for (std::uint64_t k = 0; k < numParams; ++k) {
            const double a = root[i] * x.at(i, k);
            length[i] += a * a;
        }
        sumOfSquares += length[i];
        weighing.push_back(i);
    }
    std::stable_sort(weighing.begin(), weighing.end(),
                     [&](std::uint64_t a, std::uint64_t b) { return length[a] > length[b]; });
    // Without any weight the design is none, and no direction is kept; rows
    // of zeros make up a design at least as tall as it is wide.
    const double size = sumOfSquares > 0.0 ? std::sqrt(sumOfSquares) : 1.0;
    std::vector<Vector> columns(numParams, Vector(std::max<std::size_t>(weighing.size(), numParams), 0.0));
    Vector target(columns[0].size(), 0.0);
    for (std::size_t r = 0; r < weighing.size(); ++r) {
        const std::uint64_t i = weighing[r];
        for (std::uint64_t k = 0; k < numParams; ++k) {
            columns[k][r] = root[i] * x.at(i, k) / size;
        }
        target[r] = residual[i];
    }
    return WeightedDesign{DesignFactorisation(std::move(columns)), std::move(target), size};
}

} // namespace

// The step is the least-squares solution of the weighted design against the
// working residuals: the weighted design is the square root of the
// information matrix, whose condition is the square root of the system's,
// so this resolves a direction whose share of the system is far below what
// elimination on the system can (subjects that alone span it pressed
// towards 0 or 1, or a covariate whose spread within the subjects that still
// weigh is small beside its spread overall), and drops only what vanishes
// beside the largest direction, as a subject whose weight has underflowed
// does.
Vector weightedLeastSquaresStep(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                                std::uint64_t numSubjects) {
    const WeightedDesign design = weightedDesign(x, isCase, beta, numSubjects);
    Vector step = design.factorisation.leastSquares(design.workingResiduals, negligibleDirection);
    for (double& s : step) {
        s /= design.size;
    }
    return step;
}

Vector newtonStep(const DesignMatrix& x, const Vector& isCase, const Vector& beta, const Vector& gradient,
                  std::uint64_t numSubjects) {
    const std::uint64_t numParams = beta.size();
    Matrix augmented(numParams, Vector(numParams + 1));
    accumulateNewtonSystem(x, isCase, beta, numSubjects, augmented);
    for (std::uint64_t k = 0; k < numParams; ++k) {
        augmented[k][numParams] = gradient[k];
    }
    if (solveGaussJordan(augmented)) {
        Vector step(numParams);
        for (std::uint64_t k = 0; k < numParams; ++k) {
            step[k] = augmented[k][numParams];
        }
        return step;
    }
    const WeightedDesign design = weightedDesign(x, isCase, beta, numSubjects);
    Vector step = design.factorisation.normalSolution(gradient, negligibleDirection);
    for (double& s : step) {
        s /= design.size * design.size;
    }
    return step;
}

} // namespace Vorq
} // namespace Gwas
