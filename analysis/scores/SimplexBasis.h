#pragma once

#include <vector>

#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// The amounts and prices of a basis, in extended precision.
typedef std::vector<long double> ExtendedVector;

// The basis of a simplex step, kept as the inverse of the matrix of its
// columns. It is factored anew at every step: the bases here are only as
// large as a regression's parameters, so that costs little and carries no
// error from the steps before. The inverse is kept in extended precision:
// nearly collinear covariates (two that differ in their seventh digit at a
// few subjects) make a basis nearly singular, and its amounts and prices
// would lose the digits on which overlap and separation turn.
class SimplexBasis {
  public:
    // columns[k] is the column at basic position k; as many as rows.
    explicit SimplexBasis(const Matrix& columns);

    // B^-1 v: the basic positions' amounts that make up v.
    ExtendedVector solve(const Vector& v) const;

    // c^T B^-1 for the basic positions' costs c: the prices of the rows.
    ExtendedVector prices(const Vector& costs) const;

  private:
    std::vector<std::vector<long double>> inverse_;
};

} // namespace Vorq
} // namespace Gwas
