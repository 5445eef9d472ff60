/*
 * Keeps each covariate's values and the scales, so that at() standardises a value in long double
 * each time it is asked for one.
 */
#include "ExtendedDesign.h"

namespace Gwas {
namespace Vorq {

ExtendedDesign::ExtendedDesign(const Covariate& covariates, const std::vector<ColumnScale>& scales)
    : scales_(scales) {
    for (const auto& covariate : covariates.covariates) {
        columns_.push_back(covariate->values());
    }
}

long double ExtendedDesign::linearPredictor(std::uint64_t row, const Vector& beta) const {
    long double eta = beta[0];
    for (std::uint64_t k = 1; k < beta.size(); ++k) {
        eta += at(row, k) * beta[k];
    }
    return eta;
}

} // namespace Vorq
} // namespace Gwas
