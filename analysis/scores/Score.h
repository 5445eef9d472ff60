#pragma once

#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "data/Exception.h"
#include "data/Phenotype.h"

namespace Gwas {
namespace Vorq {

// The per-subject scores of one trait: a case/control phenotype whose
// threshold is 0, so a score at or above 0 counts as a case.
class Score : public CaseCtrlPhenotype {
public:
    Score(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects, boost::shared_array<float> values,
          const boost::dynamic_bitset<>& missing);

    // Positive score mass over negative score mass; throws
    // ScoresLackPolymorphismException when either side is below 1e-6.
    float ratio() const;
    // False when the scores below the threshold sum to less than 1e-6 in
    // magnitude: then no genotype cell holds control mass and no labelling
    // rule consults the ratio.
    bool hasNegativeMass() const;

private:
    // The scores never change, so the two sums are taken once.
    float positiveSum_;
    float negativeSum_;
};

// The covariate phenotypes, in their order in the data.
struct Covariate {
    std::vector<boost::shared_ptr<Phenotype>> covariates;
};

// Why the scores of a trait cannot be computed as finite numbers.
typedef boost::error_info<struct TagScoresFailureTag, std::string> TagScoresFailure;

// The numerical operation that did not converge.
typedef boost::error_info<struct TagMathOperationTag, std::string> TagMathOperation;

GWAS_EXCEPTION_CLASS(TooFewSubjectsException, Exception);
GWAS_EXCEPTION_CLASS(ScoresLackPolymorphismException, Exception);
// Scores that would not be finite; the trait's name (TagPhenoName) is
// attached where it is known.
GWAS_EXCEPTION_CLASS(ScoresNotComputableException, Exception);
GWAS_EXCEPTION_CLASS(TooManyIterationsException, Exception);

} // namespace Vorq
} // namespace Gwas
