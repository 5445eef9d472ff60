#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ColumnScale.h"
#include "DesignFactorisation.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Linear relations among the covariates that hold at every subject within
// what rounding the values to single precision can make: the values as
// written satisfy them exactly, as a total written beside its parts does, so
// they are collinear, though the single-precision design has a direction,
// weak but above the noise of the decomposition, along them. The singular
// value decomposition of the standardised design proposes the candidates, so
// that the order of the covariates does not matter; a relation that fails at
// even one subject by more than rounding is the data's own, however weak
// beside the others, and is fitted.
//
// Returns the position among the covariates of the one that carries most of
// such a relation (the others span it), or none.
// scales, factorisation: the standardised design (scaledDesignColumns) of
// these covariates and its decomposition.
std::optional<std::uint64_t> roundingRelationAnchor(const Covariate& covariates, std::uint64_t numSubjects,
                                                    const std::vector<ColumnScale>& scales,
                                                    const DesignFactorisation& factorisation);

// Whether some such relation holds among the covariates.
bool collinearCovariates(const Covariate& covariates, std::uint64_t numSubjects);

} // namespace Vorq
} // namespace Gwas
