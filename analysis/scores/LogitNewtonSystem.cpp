#include "LogitNewtonSystem.h"

#include <algorithm>
#include <cmath>

#include "SingularValueDecomposition.h"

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

// The first Newton system is the design's times a common weight (every
// subject starts with the same fitted probability), so it is regular
// whenever the design is.
bool designRegular(const DesignMatrix& x, std::uint64_t numSubjects, std::uint64_t numParams) {
    Matrix gram(numParams, Vector(numParams + 1, 0.0));
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        addOuterProduct(x, i, 1.0, gram);
    }
    copyUpperTriangleDown(gram);
    return solveGaussJordan(gram);
}

// Directions of the weighted design below this share of its largest singular
// value carry nothing that double precision resolves.
const double negligibleDirection = 1e-11;

// The step is the least-squares solution of the weighted design against the
// working residuals, (c - p) / sqrt(w), from the singular value decomposition
// of the weighted design: the square root of the information matrix, whose
// condition is the square root of the system's. It resolves a direction whose share of the system is far below what
// elimination on the system can (subjects that alone span it pressed towards
// 0 or 1, or a covariate whose spread within the subjects that still weigh is
// small beside its spread overall), and drops only what vanishes beside the
// largest direction, as a subject whose weight has underflowed does.
Vector weightedLeastSquaresStep(const DesignMatrix& x, const Vector& isCase, const Vector& beta,
                                std::uint64_t numSubjects) {
    const std::uint64_t numParams = beta.size();
    Matrix a(numSubjects, Vector(numParams, 0.0));
    Vector residual(numSubjects, 0.0);
    double sumOfSquares = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const LogitTerms t = logitTerms(linearPredictor(x, i, beta));
        if (t.weight == 0.0) {
            continue;
        }
        const double root = std::sqrt(t.weight);
        residual[i] = (isCase[i] - t.probability) / root;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            a[i][k] = root * x.at(i, k);
            sumOfSquares += a[i][k] * a[i][k];
        }
    }
    // Unit size, so that the decomposition's absolute thresholds hold.
    const double size = std::sqrt(sumOfSquares);
    for (Vector& row : a) {
        for (double& v : row) {
            v /= size;
        }
    }
    Vector w(numParams);
    Matrix v(numParams, Vector(numParams));
    svdCmp(a, w, v, negligible);
    const double largest = *std::max_element(w.begin(), w.end());
    Vector step(numParams, 0.0);
    for (std::uint64_t l = 0; l < numParams; ++l) {
        if (!(w[l] > negligibleDirection * largest)) {
            continue;
        }
        double projection = 0.0;
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            projection += a[i][l] * residual[i];
        }
        for (std::uint64_t k = 0; k < numParams; ++k) {
            step[k] += v[k][l] * projection / (w[l] * size);
        }
    }
    return step;
}

} // namespace Vorq
} // namespace Gwas
