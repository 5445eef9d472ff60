/*
 * Builds the regression design column by column in double precision: the intercept column holds
 * 1/sqrt(n) at every subject, and each covariate column is copied from its single-precision
 * values, centred and divided by the spread that meanScale reports, then divided by sqrt(n), with
 * that scale recorded.
 */
#include "ScaledDesignColumns.h"

#include <cmath>

#include <boost/shared_array.hpp>

namespace Gwas {
namespace Vorq {

ScaledDesignColumns scaledDesignColumns(const Covariate& covariates, std::uint64_t numSubjects,
                                        std::uint64_t numCovariates) {
    const std::uint64_t numParams = numCovariates + 1;
    const double rootN = std::sqrt(static_cast<double>(numSubjects));
    // With n = 4 each intercept entry is 0.5, so that column has norm 1, and its scale stays {0,
    // 1} because the loop below starts at the first covariate.
    ScaledDesignColumns design{std::vector<Vector>(numParams, Vector(numSubjects, 1.0 / rootN)),
                               std::vector<ColumnScale>(numParams, ColumnScale{0.0, 1.0})};
    for (std::uint64_t k = 1; k < numParams; ++k) {
        Vector& column = design.columns[k];
        const boost::shared_array<float> values = covariates.covariates[k - 1]->values();
        column.assign(values.get(), values.get() + numSubjects);
        const ColumnScale scale = meanScale(column);
        for (double& value : column) {
            value = (value - scale.centre) / scale.spread / rootN;
        }
        design.scales[k] = scale;
    }
    return design;
}

} // namespace Vorq
} // namespace Gwas
