#include "SimplexBasis.h"

#include <cmath>
#include <utility>

namespace Gwas {
namespace Vorq {

// Gauss-Jordan elimination with partial pivoting on [B | I].
SimplexBasis::SimplexBasis(const Matrix& columns) {
    const std::size_t size = columns.size();
    Matrix work(size, Vector(2 * size, 0.0));
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t k = 0; k < size; ++k) {
            work[r][k] = columns[k][r];
        }
        work[r][size + r] = 1.0;
    }
    for (std::size_t k = 0; k < size; ++k) {
        std::size_t pivotRow = k;
        for (std::size_t r = k + 1; r < size; ++r) {
            if (std::fabs(work[r][k]) > std::fabs(work[pivotRow][k])) {
                pivotRow = r;
            }
        }
        std::swap(work[k], work[pivotRow]);
        const double pivot = work[k][k];
        for (double& v : work[k]) {
            v /= pivot;
        }
        for (std::size_t r = 0; r < size; ++r) {
            const double f = work[r][k];
            if (r == k || f == 0.0) {
                continue;
            }
            for (std::size_t c = 0; c < 2 * size; ++c) {
                work[r][c] -= f * work[k][c];
            }
        }
    }
    inverse_.assign(size, Vector(size));
    for (std::size_t k = 0; k < size; ++k) {
        for (std::size_t c = 0; c < size; ++c) {
            inverse_[k][c] = work[k][size + c];
        }
    }
}

Vector SimplexBasis::solve(const Vector& v) const {
    Vector result(inverse_.size(), 0.0);
    for (std::size_t k = 0; k < inverse_.size(); ++k) {
        for (std::size_t r = 0; r < v.size(); ++r) {
            result[k] += inverse_[k][r] * v[r];
        }
    }
    return result;
}

Vector SimplexBasis::prices(const Vector& costs) const {
    Vector result(inverse_.size(), 0.0);
    for (std::size_t r = 0; r < inverse_.size(); ++r) {
        for (std::size_t k = 0; k < costs.size(); ++k) {
            result[r] += costs[k] * inverse_[k][r];
        }
    }
    return result;
}

} // namespace Vorq
} // namespace Gwas
