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
// the median, and the median distance from it, or the mean distance when
// most values equal the median. One value far out beside ordinary ones
// changes neither, where it would dwarf the mean and the spread.
ColumnScale bulkScale(Vector values);

} // namespace Vorq
} // namespace Gwas
