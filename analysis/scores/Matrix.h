#pragma once

#include <vector>

namespace Gwas {
namespace Vorq {

// The dense vectors and row-by-row matrices of the regressions, in double
// precision.
typedef std::vector<double> Vector;
typedef std::vector<Vector> Matrix;

} // namespace Vorq
} // namespace Gwas
