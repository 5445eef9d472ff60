#pragma once

#include "Matrix.h"

namespace Gwas {
namespace Vorq {

// What a design column is centred on and then divided by.
struct ColumnScale {
    double centre;
    double spread;
};

// The mean and the population spread, taken from the centred values
// (sum(x^2)/n - mean^2 would cancel to nothing for a covariate that varies
// little beside its size); a spread of 0 is given as 1, so that a column
// without spread is only centred.
ColumnScale meanScale(const Vector& values);

// Where the bulk of the values lies and how far they typically lie from it:
// the median, and the median distance from it, or the smallest distance
// from it when most values equal the median (as a 0/1 or 0/1/2 covariate's
// do): the step between its ordinary values. Values far out beside ordinary
// ones change neither, where they would dwarf the mean and the spread. The
// values must not all be equal.
ColumnScale bulkScale(Vector values);

} // namespace Vorq
} // namespace Gwas
