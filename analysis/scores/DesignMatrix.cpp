/*
 * Builds the design in row-major order from the covariates and their scales, copies chosen rows
 * into a smaller design, and divides rows by their lengths.
 */
#include "DesignMatrix.h"

#include <cmath>

#include <boost/shared_array.hpp>

namespace Gwas {
namespace Vorq {

DesignMatrix::DesignMatrix(const Covariate& covariates, std::uint64_t numSubjects,
                           const std::vector<ColumnScale>& scales)
    : numRows_(numSubjects), numCols_(covariates.covariates.size() + 1), values_(numSubjects * numCols_),
      scales_(scales) {
    // The intercept's scale is replaced whatever the caller passed, so that its column stays 1;
    // scales must hold one entry per column.
    scales_[0] = ColumnScale{0.0, 1.0};
    std::vector<boost::shared_array<float>> columns;
    for (const auto& covariate : covariates.covariates) {
        columns.push_back(covariate->values());
    }
    // Row by row, so that the matrix is written once in order.
    for (std::uint64_t i = 0; i < numRows_; ++i) {
        double* row = &values_[i * numCols_];
        row[0] = 1.0;
        for (std::uint64_t k = 1; k < numCols_; ++k) {
            row[k] = (static_cast<double>(columns[k - 1][i]) - scales_[k].centre) / scales_[k].spread;
        }
    }
}

DesignMatrix::DesignMatrix(const DesignMatrix& whole, const std::vector<std::uint64_t>& rows)
    : numRows_(rows.size()), numCols_(whole.numCols_), scales_(whole.scales_) {
    values_.reserve(numRows_ * numCols_);
    for (std::uint64_t row : rows) {
        // Rows are copied in the given order, a repeated index repeating its row; each index must
        // be below whole's row count.
        const double* from = &whole.values_[row * numCols_];
        values_.insert(values_.end(), from, from + numCols_);
    }
}

void DesignMatrix::normaliseRows() {
    for (std::uint64_t i = 0; i < numRows_; ++i) {
        double* row = &values_[i * numCols_];
        double sumOfSquares = 0.0;
        for (std::uint64_t k = 0; k < numCols_; ++k) {
            sumOfSquares += row[k] * row[k];
        }
        // In a fresh design each row holds the intercept 1, so its length is at least 1.
        const double length = std::sqrt(sumOfSquares);
        for (std::uint64_t k = 0; k < numCols_; ++k) {
            row[k] /= length;
        }
    }
}

} // namespace Vorq
} // namespace Gwas
