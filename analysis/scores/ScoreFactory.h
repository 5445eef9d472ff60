#pragma once

#include "Score.h"
#include "data/Phenotype.h"

namespace Gwas {
namespace Vorq {

// Makes the score of a trait: its residual on the covariates (logistic for a
// case/control trait, least squares otherwise), or without covariates its
// deviation from the mean. Scores that are not finite, or whose magnitudes
// add up beyond the single-precision range, end the run naming the trait.
class ScoreFactory {
  public:
    // The caller takes ownership of the new score.
    static Score* create(const Covariate& covariates, const Phenotype& trait);
    static Score* create(const Phenotype& trait);
    // The trait's values serve as the scores unchanged (--score).
    static Score* createFromValues(const Phenotype& trait);
};

} // namespace Vorq
} // namespace Gwas
