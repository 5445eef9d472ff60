#pragma once

#include <cstdint>
#include <vector>

#include "ColumnScale.h"
#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// The design column by column, the intercept first, each covariate
// standardised on its mean and spread and every column divided by sqrt(n):
// then every column has norm 1 (0 for a constant covariate), so the singular
// values lie between 0 and sqrt(columns) whatever the number of subjects, and
// absolute thresholds judge them alike for any data. The scale of each
// column before the division is kept (0 and 1 for the intercept).
struct ScaledDesignColumns {
    std::vector<Vector> columns;
    std::vector<ColumnScale> scales;
};

ScaledDesignColumns scaledDesignColumns(const Covariate& covariates, std::uint64_t numSubjects,
                                        std::uint64_t numCovariates);

} // namespace Vorq
} // namespace Gwas
