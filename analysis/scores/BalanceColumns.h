#pragma once

#include <cstdint>

#include "DesignMatrix.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// The columns of the first phase of the simplex method that asks whether
// weights 1 + z, z >= 0, balance the subjects' design rows, each negated for
// a control: sum_i z_i a_i = t with t = -sum_i a_i. Column j below the number
// of subjects is subject j's signed row; column numSubjects + r is the
// artificial column of row r, +-e_r with the sign of t_r, so that the
// artificial columns alone make a first basis whose amounts are |t|.
class BalanceColumns {
  public:
    BalanceColumns(const DesignMatrix& rows, const Vector& isCase);

    std::uint64_t numSubjects() const { return numSubjects_; }
    std::uint64_t numRows() const { return numRows_; }
    bool artificial(std::uint64_t j) const { return j >= numSubjects_; }

    double entry(std::uint64_t j, std::uint64_t r) const {
        if (j < numSubjects_) {
            return sign_[j] * rows_.at(j, r);
        }
        return j - numSubjects_ == r ? artificialSign_[r] : 0.0;
    }

    Vector column(std::uint64_t j) const;

    const Vector& target() const { return target_; }
    // Per row, the sum of the magnitudes of the subjects' entries.
    const Vector& magnitude() const { return magnitude_; }

  private:
    const DesignMatrix& rows_;
    std::uint64_t numSubjects_;
    std::uint64_t numRows_;
    Vector sign_;
    Vector target_;
    Vector magnitude_;
    Vector artificialSign_;
};

} // namespace Vorq
} // namespace Gwas
