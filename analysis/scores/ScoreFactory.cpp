/*
 * Builds the score of a trait in one of three ways: residuals on the covariates, deviations from
 * the mean, or the trait's values as given. Each way goes through makeScore, which allocates one
 * float per subject and lets a filler write them. It then checks that every score, and the sum of
 * their magnitudes, stays finite. On any Exception it tags the trait's name before rethrowing, and
 * otherwise hands the new Score to the caller, who owns it.
 */
#include "ScoreFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "LinearRegression.h"
#include "LogisticRegression.h"

namespace Gwas {
namespace Vorq {

namespace {

[[noreturn]] void throwScoresNotComputable(const char* reason) {
    ScoresNotComputableException e;
    e << TagScoresFailure(reason);
    BOOST_THROW_EXCEPTION(e);
}

// A score that is not finite would silently spoil every cell sum of a scan, and
// so would scores whose magnitudes add up to infinity in single precision: the
// cell sums would meet inf - inf.
void checkFinite(const boost::shared_array<float>& scores, std::uint64_t numSubjects) {
    float sumOfMagnitudes = 0.0f;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        // Each score is checked before it is added, so an infinity or NaN reports the per-score
        // reason rather than the sum's.
        if (!std::isfinite(scores[i])) {
            throwScoresNotComputable("a score is beyond the range of single-precision numbers.");
        }
        sumOfMagnitudes += std::fabs(scores[i]);
    }
    // The sum can overflow even when every score is finite: two scores of 2e38 each already add up
    // to infinity in single precision.
    if (!std::isfinite(sumOfMagnitudes)) {
        throwScoresNotComputable(
            "the sum of the absolute values of the scores is beyond the range of single-precision numbers.");
    }
}

void fillRegressionScores(const Covariate& covariates, const Phenotype& trait, float* scores) {
    const std::uint64_t numSubjects = trait.missing().size();
    const std::uint64_t numCovariates = covariates.covariates.size();
    const boost::shared_array<float> values = trait.values();
    if (const CaseCtrlPhenotype* caseCtrl = dynamic_cast<const CaseCtrlPhenotype*>(&trait)) {
        std::vector<float> y(numSubjects);
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            // A case/control trait is recoded to 1 for values at or above its threshold and to 0
            // otherwise before the logistic fit; other traits go to least squares unchanged.
            y[i] = values[i] >= caseCtrl->threshold() ? 1.0f : 0.0f;
        }
        calcLogitScores(y.data(), covariates, scores, numSubjects, numCovariates);
    } else {
        calcLinearScores(values.get(), covariates, scores, numSubjects, numCovariates);
    }
}

void fillDeviationsFromMean(const Phenotype& trait, float* scores) {
    const std::uint64_t numSubjects = trait.missing().size();
    const boost::shared_array<float> values = trait.values();
    float sum = 0.0f;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        sum += values[i];
    }
    const float mean = sum / static_cast<float>(numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = values[i] - mean;
    }
}

template <class Fill> Score* makeScore(const Phenotype& trait, Fill fill) {
    const std::uint64_t numSubjects = trait.missing().size();
    boost::shared_array<float> scores(new float[numSubjects]);
    try {
        fill(scores.get());
        checkFinite(scores, numSubjects);
    } catch (Exception& e) {
        // Only here is the trait known; the report and diagnostic.txt name it.
        e << TagPhenoName(trait.name());
        // A bare throw rethrows the caught object itself, so it keeps its dynamic type and now
        // carries the trait's name.
        throw;
    }
    return new Score(trait.name(), trait.subjects(), scores, trait.missing());
}

} // namespace

Score* ScoreFactory::create(const Covariate& covariates, const Phenotype& trait) {
    // At least covariates + 2 subjects are required: with 3 covariates, 4 subjects throw and 5
    // pass, since 3 + 1 >= 5 is false.
    if (covariates.covariates.size() + 1 >= trait.missing().size()) {
        TooFewSubjectsException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return makeScore(trait, [&](float* scores) { fillRegressionScores(covariates, trait, scores); });
}

Score* ScoreFactory::create(const Phenotype& trait) {
    return makeScore(trait, [&](float* scores) { fillDeviationsFromMean(trait, scores); });
}

Score* ScoreFactory::createFromValues(const Phenotype& trait) {
    return makeScore(trait, [&](float* scores) {
        const boost::shared_array<float> values = trait.values();
        std::copy(values.get(), values.get() + trait.missing().size(), scores);
    });
}

} // namespace Vorq
} // namespace Gwas
