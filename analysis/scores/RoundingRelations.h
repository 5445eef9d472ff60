#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "Matrix.h"
#include "Score.h"

namespace Gwas {
namespace Vorq {

// Linear relations among the covariates as read, on their own scale: the
// intercept's coefficient first, then one per covariate. A relation is
// rounding's when at every subject its combination of that subject's values
// lies within what rounding them to single precision can make.
class RoundingRelations {
  public:
    RoundingRelations(const Covariate& covariates, std::uint64_t numSubjects);

    // Whether the combinations over all subjects together lie within a few
    // times what rounding allows them: a relation worth refining.
    bool candidate(const Vector& beta) const;

    bool holdsWithinRounding(const Vector& beta) const;

    // The relation that keeps the coefficient of the anchor covariate and
    // chooses the others to minimise the sum over the subjects of the squared
    // ratio of the combination to what rounding allows it for beta.
    Vector refined(const Vector& beta, std::uint64_t anchor) const;

  private:
    double value_(std::uint64_t i, std::uint64_t k) const;
    double combination_(const Vector& beta, std::uint64_t i) const;
    // How far from 0 rounding can leave the relation at subject i.
    double allowance_(const Vector& beta, std::uint64_t i) const;

    std::uint64_t numSubjects_;
    std::uint64_t numParams_;
    std::vector<boost::shared_array<float>> values_;
};

} // namespace Vorq
} // namespace Gwas
