#pragma once

#include "Score.h"
#include "data/Phenotype.h"

namespace Gwas {
namespace Vorq {

// Makes the score of a trait: its residual on the covariates (logistic for a
// case/control trait, least squares otherwise), or without covariates its
// deviation from the mean.
class ScoreFactory {
  public:
    // The caller takes ownership of the new score.
    static Score* create(const Covariate& covariates, const Phenotype& trait);
    static Score* create(const Phenotype& trait);
};

} // namespace Vorq
} // namespace Gwas
