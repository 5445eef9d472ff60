/*
 * Defines the score phenotype, whose constructor sums the scores on each side of the threshold
 * once so that ratio and hasNegativeMass only compare the stored sums, and the messages of the
 * score exceptions, two of which read tags attached where the exception was raised.
 */
#include "Score.h"

#include <cmath>

#include <boost/format.hpp>

namespace Gwas {
namespace Vorq {

Score::Score(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects, boost::shared_array<float> values,
             const boost::dynamic_bitset<>& missing)
    : CaseCtrlPhenotype(name, subjects, values, missing, 0.0f), positiveSum_(0.0f), negativeSum_(0.0f) {
    const std::size_t count = missing.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A score exactly equal to the threshold, 0, counts towards the positive sum.
        if (values[i] >= threshold()) {
            positiveSum_ += values[i];
        } else {
            negativeSum_ += values[i];
        }
    }
}

bool Score::hasNegativeMass() const {
    return static_cast<double>(std::fabs(negativeSum_)) >= 1e-6;
}

float Score::ratio() const {
    if (static_cast<double>(std::fabs(positiveSum_)) < 1e-6 || !hasNegativeMass()) {
        ScoresLackPolymorphismException e;
        BOOST_THROW_EXCEPTION(e);
    }
    // Reached only when both sums are at least 1e-6 in magnitude, so the divisor is nonzero.
    return positiveSum_ / negativeSum_;
}

std::string TooFewSubjectsException::message_() const {
    return "There're too few subjects,  the number of subjects should be two more than the number of covariates.";
}

std::string ScoresLackPolymorphismException::message_() const {
    return "Scores lack polymorthism, SNP effect is too small, either all the scores are positive or all the scores "
           "are negative.";
}

std::string ScoresNotComputableException::message_() const {
    const std::string& reason = required<TagScoresFailure>();
    // The trait's name is attached only where it is known, so the message names it when present
    // and otherwise gives the reason alone.
    if (const std::string* trait = find<TagPhenoName>()) {
        return (boost::format("The scores of trait '%s' cannot be computed: %s") % *trait % reason).str();
    }
    return "The scores cannot be computed: " + reason;
}

std::string TooManyIterationsException::message_() const {
    return (boost::format(
                "VORQ is not suitable for analyzing the data. It requires too many iterations to do the %s.") %
            required<TagMathOperation>())
        .str();
}

} // namespace Vorq
} // namespace Gwas
