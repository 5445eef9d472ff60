#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "Score.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Centres the count values that lie stride apart from first on their mean
// and divides them by their population spread; values without spread are
// only centred, and their spread is given as 1. The spread is taken from the
// centred values: sum(x^2)/n - mean^2 would cancel to nothing for a
// covariate that varies little beside its size.
inline void standardiseColumn(double* first, std::uint64_t stride, std::uint64_t count, double& mean,
                              double& spread) {
    double sum = 0.0;
    for (std::uint64_t i = 0; i < count; ++i) {
        sum += first[i * stride];
    }
    mean = sum / count;
    double sumOfSquares = 0.0;
    for (std::uint64_t i = 0; i < count; ++i) {
        double& value = first[i * stride];
        value -= mean;
        sumOfSquares += value * value;
    }
    spread = std::sqrt(sumOfSquares / count);
    if (spread == 0.0) {
        spread = 1.0;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        first[i * stride] /= spread;
    }
}

// Row-major n x p matrix: the intercept column of ones, then the covariates
// widened to double.
class DesignMatrix {
  public:
    DesignMatrix(const Covariate& covariates, std::uint64_t numSubjects, std::uint64_t numCovariates)
        : numRows_(numSubjects), numCols_(numCovariates + 1), values_(numSubjects * numCols_),
          mean_(numCols_, 0.0), spread_(numCols_, 1.0) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            at(i, 0) = 1.0;
            for (std::uint64_t k = 1; k < numCols_; ++k) {
                at(i, k) = covariates.covariates[k - 1]->values()[i];
            }
        }
    }

    double& at(std::uint64_t row, std::uint64_t col) { return values_[row * numCols_ + col]; }
    double at(std::uint64_t row, std::uint64_t col) const { return values_[row * numCols_ + col]; }

    // Centres each covariate column on its mean and divides it by its
    // population spread (see standardiseColumn).
    void standardise() {
        for (std::uint64_t k = 1; k < numCols_; ++k) {
            standardiseColumn(&values_[k], numCols_, numRows_, mean_[k], spread_[k]);
        }
    }

    // The rows over sqrt(n): once standardised, every column has norm 1 (0
    // for a constant covariate), so the singular values lie between 0 and
    // sqrt(columns) whatever the number of subjects, and absolute thresholds
    // judge them alike for any data.
    Matrix scaledRows() const {
        const double rootN = std::sqrt(static_cast<double>(numRows_));
        Matrix z(numRows_, Vector(numCols_));
        for (std::uint64_t i = 0; i < numRows_; ++i) {
            for (std::uint64_t j = 0; j < numCols_; ++j) {
                z[i][j] = at(i, j) / rootN;
            }
        }
        return z;
    }

    // What standardise took off a column and divided it by; 0 and 1 for the
    // intercept and for columns not standardised.
    double mean(std::uint64_t col) const { return mean_[col]; }
    double spread(std::uint64_t col) const { return spread_[col]; }

  private:
    std::uint64_t numRows_;
    std::uint64_t numCols_;
    Vector values_;
    Vector mean_;
    Vector spread_;
};

// The columns of a standardised DesignMatrix's scaledRows(), the same
// values, made column by column without the row-major matrix, for the
// factorisation that works on whole columns.
inline std::vector<Vector> scaledStandardisedColumns(const Covariate& covariates, std::uint64_t numSubjects,
                                                     std::uint64_t numCovariates) {
    const double rootN = std::sqrt(static_cast<double>(numSubjects));
    std::vector<Vector> columns(numCovariates + 1, Vector(numSubjects, 1.0 / rootN));
    for (std::uint64_t k = 1; k <= numCovariates; ++k) {
        Vector& column = columns[k];
        const boost::shared_array<float> values = covariates.covariates[k - 1]->values();
        std::copy(values.get(), values.get() + numSubjects, column.begin());
        double mean = 0.0;
        double spread = 1.0;
        standardiseColumn(column.data(), 1, numSubjects, mean, spread);
        for (double& value : column) {
            value /= rootN;
        }
    }
    return columns;
}

} // namespace Vorq
} // namespace Gwas
