#pragma once

#include <cstdint>

#include "Score.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// Row-major n x p matrix: the intercept column of ones, then the covariates
// widened to double.
class DesignMatrix {
  public:
    DesignMatrix(const Covariate& covariates, std::uint64_t numSubjects, std::uint64_t numCovariates)
        : numCols_(numCovariates + 1), values_(numSubjects * numCols_) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            at(i, 0) = 1.0;
            for (std::uint64_t k = 1; k < numCols_; ++k) {
                at(i, k) = covariates.covariates[k - 1]->values()[i];
            }
        }
    }

    double& at(std::uint64_t row, std::uint64_t col) { return values_[row * numCols_ + col]; }
    double at(std::uint64_t row, std::uint64_t col) const { return values_[row * numCols_ + col]; }

  private:
    std::uint64_t numCols_;
    Vector values_;
};

} // namespace Vorq
} // namespace Gwas
