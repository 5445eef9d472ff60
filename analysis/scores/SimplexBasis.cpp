/*
 * Inverts a basis matrix once, by Gauss-Jordan elimination in long double, and answers both
 * simplex queries from that stored inverse. solve multiplies the inverse by a vector on the right,
 * and prices multiplies a cost row by it on the left. Nothing changes the inverse after
 * construction, so every call reads the same matrix.
 */
#include "SimplexBasis.h"

#include <cmath>
#include <utility>

namespace Gwas {
namespace Vorq {

// Gauss-Jordan elimination with partial pivoting on [B | I].
SimplexBasis::SimplexBasis(const Matrix& columns) {
    const std::size_t size = columns.size();
    std::vector<std::vector<long double>> work(size, std::vector<long double>(2 * size, 0.0L));
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t k = 0; k < size; ++k) {
            // Row r of the work matrix takes entry r of every column, so the left half is B with
            // columns[k] as its k-th column.
            work[r][k] = columns[k][r];
        }
        work[r][size + r] = 1.0;
    }
    for (std::size_t k = 0; k < size; ++k) {
        // The row with the largest magnitude in column k, at or below k, is swapped up, which
        // keeps the multipliers that eliminate the rows below at most 1 in magnitude.
        std::size_t pivotRow = k;
        for (std::size_t r = k + 1; r < size; ++r) {
            if (std::fabs(work[r][k]) > std::fabs(work[pivotRow][k])) {
                pivotRow = r;
            }
        }
        std::swap(work[k], work[pivotRow]);
        const long double pivot = work[k][k];
        for (long double& v : work[k]) {
            v /= pivot;
        }
        for (std::size_t r = 0; r < size; ++r) {
            const long double f = work[r][k];
            if (r == k || f == 0.0L) {
                continue;
            }
            for (std::size_t c = 0; c < 2 * size; ++c) {
                work[r][c] -= f * work[k][c];
            }
        }
    }
    // Once the left half has been reduced to the identity, the right half holds B^-1.
    inverse_.assign(size, std::vector<long double>(size));
    for (std::size_t k = 0; k < size; ++k) {
        for (std::size_t c = 0; c < size; ++c) {
            inverse_[k][c] = work[k][size + c];
        }
    }
}

ExtendedVector SimplexBasis::solve(const Vector& v) const {
    ExtendedVector result(inverse_.size(), 0.0L);
    for (std::size_t k = 0; k < inverse_.size(); ++k) {
        long double sum = 0.0L;
        for (std::size_t r = 0; r < v.size(); ++r) {
            sum += inverse_[k][r] * v[r];
        }
        result[k] = sum;
    }
    return result;
}

ExtendedVector SimplexBasis::prices(const Vector& costs) const {
    ExtendedVector result(inverse_.size(), 0.0L);
    for (std::size_t r = 0; r < inverse_.size(); ++r) {
        long double sum = 0.0L;
        for (std::size_t k = 0; k < costs.size(); ++k) {
            sum += costs[k] * inverse_[k][r];
        }
        result[r] = sum;
    }
    return result;
}

} // namespace Vorq
} // namespace Gwas
