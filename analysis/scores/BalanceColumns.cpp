/*
 * Precomputes the phase-one data once: each subject's sign from the trait, the target t as minus
 * the sum of signed rows, per-row magnitude sums, and each artificial column's sign from t.
 */
#include "BalanceColumns.h"

#include <cmath>

namespace Gwas {
namespace Vorq {

BalanceColumns::BalanceColumns(const DesignMatrix& rows, const Vector& isCase)
    : rows_(rows), numSubjects_(rows.numRows()), numRows_(rows.numCols()), sign_(numSubjects_),
      target_(numRows_, 0.0), magnitude_(numRows_, 0.0), artificialSign_(numRows_) {
    for (std::uint64_t i = 0; i < numSubjects_; ++i) {
        // Set before the inner loop, because entry(i, r) reads this sign.
        sign_[i] = isCase[i] > 0.5 ? 1.0 : -1.0;
        for (std::uint64_t r = 0; r < numRows_; ++r) {
            target_[r] -= entry(i, r);
            magnitude_[r] += std::fabs(entry(i, r));
        }
    }
    for (std::uint64_t r = 0; r < numRows_; ++r) {
        // A zero target gets +1, so the artificial amounts |t| stay non-negative.
        artificialSign_[r] = target_[r] < 0.0 ? -1.0 : 1.0;
    }
}

Vector BalanceColumns::column(std::uint64_t j) const {
    Vector result(numRows_);
    for (std::uint64_t r = 0; r < numRows_; ++r) {
        result[r] = entry(j, r);
    }
    return result;
}

} // namespace Vorq
} // namespace Gwas
