#include "FarSubjectsStart.h"

#include <algorithm>
#include <cmath>

#include <boost/shared_array.hpp>

#include "LogitFit.h"
#include "LogitNewtonSystem.h"

namespace Gwas {
namespace Vorq {

namespace {

// A subject whose design row, each covariate centred on its bulk and divided
// by the bulk's spread, is longer than this lies far out beside the others.
const double farLength = 1e6;

// Per subject, whether it lies far out.
std::vector<bool> farOut(const Covariate& covariates, const std::vector<ColumnScale>& bulk,
                         std::uint64_t numSubjects) {
    Vector squaredLength(numSubjects, 0.0);
    for (std::size_t k = 1; k < bulk.size(); ++k) {
        const boost::shared_array<float> values = covariates.covariates[k - 1]->values();
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            const double standardised = (static_cast<double>(values[i]) - bulk[k].centre) / bulk[k].spread;
            squaredLength[i] += standardised * standardised;
        }
    }
    std::vector<bool> far(numSubjects);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        far[i] = squaredLength[i] > farLength * farLength;
    }
    return far;
}

// A fit that puts a subject beyond this margin on its own side, its linear
// predictor times 1 for a case and -1 for a control, leaves it a residual
// below e^-50: nothing, even times a covariate far out.
const double saturatedMargin = 50;

} // namespace

void startBesideSubjectsFarOut(const Covariate& covariates, const std::vector<ColumnScale>& bulk, const DesignMatrix& x,
                               const Vector& isCase, std::uint64_t maxIterations, Vector& beta) {
    const std::uint64_t numSubjects = x.numRows();
    const std::vector<bool> far = farOut(covariates, bulk, numSubjects);
    std::vector<std::uint64_t> ordinary;
    Vector ordinaryIsCase;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        if (!far[i]) {
            ordinary.push_back(i);
            ordinaryIsCase.push_back(isCase[i]);
        }
    }
    const std::uint64_t numCases =
        static_cast<std::uint64_t>(std::count(ordinaryIsCase.begin(), ordinaryIsCase.end(), 1.0));
    if (ordinary.size() == numSubjects || numCases == 0 || numCases == ordinary.size()) {
        return;
    }
    Vector start(beta.size(), 0.0);
    start[0] = std::log(static_cast<double>(numCases) / static_cast<double>(ordinary.size() - numCases));
    try {
        fitLogit(DesignMatrix(x, ordinary), ordinaryIsCase, ordinary.size(), maxIterations, start);
    } catch (const TooManyIterationsException&) {
        return;
    }
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const double eta = linearPredictor(x, i, start);
        if (far[i] && !((isCase[i] > 0.5 ? eta : -eta) >= saturatedMargin)) {
            return;
        }
    }
    beta = start;
}

} // namespace Vorq
} // namespace Gwas
