#pragma once

#include <cstdint>
#include <vector>

#include "ColumnScale.h"
#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Row-major n x p design of the logistic regression, whose Newton steps and
// separation search go over the subjects row by row: the intercept column
// of ones, then each covariate widened to double, centred and divided by its
// column's scale.
class DesignMatrix {
  public:
    DesignMatrix(const Covariate& covariates, std::uint64_t numSubjects, const std::vector<ColumnScale>& scales);
    // The given rows of another design, in their order.
    DesignMatrix(const DesignMatrix& whole, const std::vector<std::uint64_t>& rows);

    double at(std::uint64_t row, std::uint64_t col) const { return values_[row * numCols_ + col]; }
    std::uint64_t numRows() const { return numRows_; }
    std::uint64_t numCols() const { return numCols_; }
    const ColumnScale& scale(std::uint64_t col) const { return scales_[col]; }

    // Divides each row by its length.
    void normaliseRows();

  private:
    std::uint64_t numRows_;
    std::uint64_t numCols_;
    Vector values_;
    std::vector<ColumnScale> scales_;
};

} // namespace Vorq
} // namespace Gwas
