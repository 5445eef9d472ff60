#include "CollinearCovariates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <boost/shared_array.hpp>

#include "LogitNewtonSystem.h"
#include "Matrix.h"
#include "SingularValueDecomposition.h"

namespace Gwas {
namespace Vorq {

namespace {

// Directions below this share of the largest singular value are the ones
// that elimination on the design can find singular (a pivot share of 1e-10
// is about the square of it); larger ones never count as collinear.
const double weakDirection = 1e-4;

// A value read as single precision may be off by half a unit in its last
// place, and one rounding before it, in whatever computed it, may add as
// much: a direction within twice the half units of the values it combines
// is rounding's. Relations computed in single precision (y = a x + c) stay
// within 0.8 of the half units in trials; a difference of several units in
// the last place of many values is the data's.
const double roundingUnits = 2.0;

double halfUnitInLastPlace(float value) {
    const float magnitude = std::fabs(value);
    return static_cast<double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity()) - magnitude) / 2;
}

// Whether direction l of the scaled design, its combination of the columns
// over every subject, is no larger than the rounding of the covariates it
// combines could make it.
bool withinRounding(const Matrix& scaled, const Matrix& v, std::size_t l, const DesignMatrix& x,
                    const Covariate& covariates, std::uint64_t numSubjects, std::uint64_t numParams) {
    const double rootN = std::sqrt(static_cast<double>(numSubjects));
    std::vector<boost::shared_array<float>> values;
    for (const auto& covariate : covariates.covariates) {
        values.push_back(covariate->values());
    }
    double combinationSquares = 0.0;
    double roundingSquares = 0.0;
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        double combination = 0.0;
        double rounding = 0.0;
        for (std::uint64_t k = 0; k < numParams; ++k) {
            combination += scaled[i][k] * v[k][l];
            if (k > 0) {
                rounding += std::fabs(v[k][l]) * halfUnitInLastPlace(values[k - 1][i]) / (x.spread(k) * rootN);
            }
        }
        combinationSquares += combination * combination;
        roundingSquares += rounding * rounding;
    }
    return std::sqrt(combinationSquares) <= roundingUnits * std::sqrt(roundingSquares);
}

} // namespace

bool collinearCovariates(const DesignMatrix& x, const Covariate& covariates, std::uint64_t numSubjects,
                         std::uint64_t numParams) {
    // Elimination decides every design it finds regular, as it always has.
    if (designRegular(x, numSubjects, numParams)) {
        return false;
    }
    const Matrix scaled = x.scaledRows();
    Matrix u = scaled;
    Vector w(numParams);
    Matrix v(numParams, Vector(numParams));
    svdCmp(u, w, v, negligible);
    const double largest = *std::max_element(w.begin(), w.end());
    for (std::size_t l = 0; l < numParams; ++l) {
        if (w[l] <= weakDirection * largest && withinRounding(scaled, v, l, x, covariates, numSubjects, numParams)) {
            return true;
        }
    }
    return false;
}

} // namespace Vorq
} // namespace Gwas
