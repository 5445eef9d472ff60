#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "ColumnScale.h"
#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// The standardised design of a logistic regression (intercept first) in
// extended precision, each value taken anew from the covariate as read:
// nearly equal covariates have coefficients of 1e9 and more on the
// standardised scale, whose terms cancel, so that a linear predictor from
// values rounded to double precision loses its seventh digit.
class ExtendedDesign {
  public:
    ExtendedDesign(const Covariate& covariates, const std::vector<ColumnScale>& scales);

    long double at(std::uint64_t row, std::uint64_t col) const {
        if (col == 0) {
            return 1.0L;
        }
        return (static_cast<long double>(columns_[col - 1][row]) - scales_[col].centre) / scales_[col].spread;
    }

    long double linearPredictor(std::uint64_t row, const Vector& beta) const;

  private:
    std::vector<boost::shared_array<float>> columns_;
    std::vector<ColumnScale> scales_;
};

} // namespace Vorq
} // namespace Gwas
