#include "LogisticRegression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/format.hpp>

#include "CaseControlSeparation.h"
#include "CollinearCovariates.h"
#include "ColumnScale.h"
#include "DesignMatrix.h"
#include "ExtendedDesign.h"
#include "FarSubjectsStart.h"
#include "LogitFit.h"
#include "LogitNewtonSystem.h"
#include "LogitRefinement.h"
#include "Matrix.h"

namespace Gwas {
namespace Vorq {

namespace {

[[noreturn]] void throwNotComputable(const std::string& reason) {
    ScoresNotComputableException e;
    e << TagScoresFailure(reason);
    BOOST_THROW_EXCEPTION(e);
}

void checkBothGroups(std::uint64_t numCases, std::uint64_t numControls) {
    if (numCases == 0) {
        throwNotComputable("the trait has no cases, so the logistic regression has no solution.");
    }
    if (numControls == 0) {
        throwNotComputable("the trait has no controls, so the logistic regression has no solution.");
    }
}

// A constant covariate cannot be standardised (its spread is 0).
void checkSpread(const Covariate& covariates, std::uint64_t numSubjects) {
    for (const auto& covariate : covariates.covariates) {
        const boost::shared_array<float> values = covariate->values();
        if (std::all_of(values.get(), values.get() + numSubjects, [&](float v) { return v == values[0]; })) {
            throwNotComputable(
                (boost::format("the covariate '%s' has the same value for every subject.") % covariate->name()).str());
        }
    }
}

[[noreturn]] void throwCollinear() {
    throwNotComputable("the covariates are collinear, so the logistic regression meets a singular system.");
}

[[noreturn]] void throwSeparated() {
    throwNotComputable("the covariates separate the cases from the controls, so the logistic regression has no "
                       "solution.");
}

// A covariate whose bulk spreads over less than this share of its spread has
// values far out beside ordinary ones. Centred on its mean, which such values
// dwarf, and divided by their spread, the ordinary values would differ only
// in digits that the fit cannot resolve once two covariates share a subject
// far out (from about 1e-7 of the spread on).
const double bulkShare = 1e-5;

// Per column (the intercept first), the scale of its bulk, and the scale
// that the fit standardises it with: its mean and spread, or for a covariate
// with values far out its bulk's.
void scalesOfColumns(const Covariate& covariates, std::uint64_t numSubjects, std::vector<ColumnScale>& bulk,
                     std::vector<ColumnScale>& fit) {
    bulk.assign(1, ColumnScale{0.0, 1.0});
    fit.assign(1, ColumnScale{0.0, 1.0});
    for (const auto& covariate : covariates.covariates) {
        const boost::shared_array<float> values = covariate->values();
        const Vector column(values.get(), values.get() + numSubjects);
        bulk.push_back(bulkScale(column));
        const ColumnScale whole = meanScale(column);
        fit.push_back(bulk.back().spread < bulkShare * whole.spread ? bulk.back() : whole);
    }
}

} // namespace

void calcLogitScores(const float* y, const Covariate& covariates, float* scores, std::uint64_t numSubjects,
                     std::uint64_t numCovariates, std::uint64_t maxIterations) {
    const std::uint64_t numParams = numCovariates + 1;
    Vector isCase(numSubjects, 0.0);
    std::uint64_t numCases = 0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        if (y[i] > 0.5f) {
            isCase[i] = 1.0;
            ++numCases;
        }
    }
    checkBothGroups(numCases, numSubjects - numCases);
    checkSpread(covariates, numSubjects);

    if (collinearCovariates(covariates, numSubjects)) {
        throwCollinear();
    }
    std::vector<ColumnScale> bulk;
    std::vector<ColumnScale> fit;
    scalesOfColumns(covariates, numSubjects, bulk, fit);
    if (separatesCasesFromControls(covariates, bulk, isCase, numSubjects)) {
        throwSeparated();
    }

    const DesignMatrix x(covariates, numSubjects, fit);
    const ExtendedDesign exact(covariates, fit);

    Vector beta(numParams, 0.0);
    beta[0] = std::log(static_cast<double>(numCases) / static_cast<double>(numSubjects - numCases));
    startBesideSubjectsFarOut(covariates, bulk, x, isCase, maxIterations, beta);
    fitLogit(x, isCase, numSubjects, maxIterations, beta);
    refineLogitFit(x, exact, isCase, numSubjects, beta);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        scores[i] = static_cast<float>(logitResidual(exact.linearPredictor(i, beta), isCase[i] > 0.5));
    }
}

} // namespace Vorq
} // namespace Gwas
