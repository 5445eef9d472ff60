#include "CaseControlSeparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BalanceColumns.h"
#include "DesignMatrix.h"
#include "SimplexBasis.h"

namespace Gwas {
namespace Vorq {

namespace {

long double largestMagnitude(const ExtendedVector& v) {
    long double largest = 0.0L;
    for (long double x : v) {
        largest = std::max(largest, std::fabs(x));
    }
    return largest;
}

// How finely a search or a check reads a subject's row: beside the size of
// the row (and of the prices), or beside the terms it adds up. The first
// keeps rounding from passing for overlap or separation; the second sees
// the digits of a subject far out, whose row carries its ordinary values,
// the intercept's among them, a trillion times below its far one.
enum class Reading { byRow, byTerms };

// With a_i the design row of subject i, negated for a control, a direction b
// separates the groups when a_i . b >= 0 for every subject and b is not 0 (the
// design has full rank, so some a_i . b is then positive). By Gordan's
// alternative there is no such direction exactly when weights y_i > 0 balance
// the rows, sum_i y_i a_i = 0; scaled, when weights y_i = 1 + z_i with z_i >= 0
// do. So the groups overlap exactly when z >= 0 solves sum_i z_i a_i = t with
// t = -sum_i a_i: the first phase of the simplex method tells whether it can,
// starting from the artificial columns (BalanceColumns), which are driven out.
class BalanceSearch {
  public:
    BalanceSearch(const BalanceColumns& columns, Reading reading)
        : reading_(reading), columns_(columns), numSubjects_(columns.numSubjects()), numParams_(columns.numRows()),
          basis_(numParams_), inBasis_(numSubjects_, false), values_(numParams_), prices_(numParams_) {
        for (std::uint64_t r = 0; r < numParams_; ++r) {
            basis_[r] = numSubjects_ + r;
        }
    }

    // True when weights of at least 1 balance the rows, up to rounding.
    bool balances() {
        // Bland's rule cannot cycle; the steepest reduced cost reaches the
        // end in far fewer steps, so it leads while the steps make progress.
        std::uint64_t stalledSteps = 0;
        const std::uint64_t maxSteps = 50 * (numSubjects_ + numParams_);
        for (std::uint64_t step = 0; step < maxSteps; ++step) {
            const SimplexBasis basis(basisColumns_());
            values_ = basis.solve(columns_.target());
            prices_ = basis.prices(basisCosts_());
            if (balanceHolds_()) {
                return true;
            }
            const std::uint64_t entering = enteringSubject_(stalledSteps > numParams_);
            if (entering == none_) {
                return false;
            }
            const ExtendedVector direction = basis.solve(columns_.column(entering));
            const std::uint64_t leaving = leavingPosition_(direction);
            if (leaving == none_) {
                return false;
            }
            stalledSteps = values_[leaving] > 0.0 ? 0 : stalledSteps + 1;
            if (basis_[leaving] < numSubjects_) {
                inBasis_[basis_[leaving]] = false;
            }
            basis_[leaving] = entering;
            inBasis_[entering] = true;
        }
        TooManyIterationsException e;
        e << TagMathOperation("logistic regression");
        BOOST_THROW_EXCEPTION(e);
    }

    // After balances() has found no balance: a direction b with a . b >= 0,
    // up to rounding, for every signed row a, the negated prices of the
    // rows: no subject's column lowers the artificials' sum, so none has a
    // negative reduced cost, -prices . a.
    Vector separatingDirection() const {
        Vector direction(prices_.size());
        for (std::size_t r = 0; r < prices_.size(); ++r) {
            direction[r] = static_cast<double>(-prices_[r]);
        }
        return direction;
    }

  private:
    static constexpr std::uint64_t none_ = std::numeric_limits<std::uint64_t>::max();

    Matrix basisColumns_() const {
        Matrix columns;
        for (std::uint64_t j : basis_) {
            columns.push_back(columns_.column(j));
        }
        return columns;
    }

    // Artificial columns cost 1, the subjects' nothing.
    Vector basisCosts_() const {
        Vector costs(numParams_);
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            costs[k] = columns_.artificial(basis_[k]) ? 1.0 : 0.0;
        }
        return costs;
    }

    // The subject whose column lowers the artificials' sum: the steepest
    // reduced cost per unit of the column's size, or the first one (Bland).
    std::uint64_t enteringSubject_(bool first) const {
        const long double largestPrice = largestMagnitude(prices_);
        std::uint64_t entering = none_;
        long double steepest = 0.0L;
        for (std::uint64_t j = 0; j < numSubjects_; ++j) {
            if (inBasis_[j]) {
                continue;
            }
            long double cost = 0.0L;
            long double terms = 0.0L;
            long double size = 0.0L;
            for (std::uint64_t r = 0; r < numParams_; ++r) {
                const double a = columns_.entry(j, r);
                cost -= prices_[r] * a;
                terms += std::fabs(prices_[r] * a);
                size += std::fabs(a);
            }
            if (!(cost < -reducedCostTolerance_ * (reading_ == Reading::byTerms ? terms : largestPrice * size))) {
                continue;
            }
            if (first) {
                return j;
            }
            if (cost / size < steepest) {
                steepest = cost / size;
                entering = j;
            }
        }
        return entering;
    }

    // The basic column that the step drives to 0 first; artificial columns
    // leave first among ties, and larger pivots are steadier. An entering
    // column lowers the artificials' sum only through some artificial
    // column's positive amount, so one is there even when all are below the
    // tolerance beside the subjects' amounts (a nearly singular basis): then
    // it leaves, rather than the step counting as unbounded, which the
    // first phase never is.
    std::uint64_t leavingPosition_(const ExtendedVector& direction) const {
        const std::uint64_t leaving = leavingAbove_(direction, pivotTolerance_ * largestMagnitude(direction), false);
        return leaving != none_ ? leaving : leavingAbove_(direction, 0.0, true);
    }

    std::uint64_t leavingAbove_(const ExtendedVector& direction, long double tolerance, bool artificialOnly) const {
        std::uint64_t leaving = none_;
        long double smallestRatio = 0.0L;
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            if (!(direction[k] > tolerance) || (artificialOnly && basis_[k] < numSubjects_)) {
                continue;
            }
            const long double ratio = std::max(values_[k], 0.0L) / direction[k];
            if (leaving == none_ || ratio < smallestRatio || (ratio == smallestRatio && prefers_(k, leaving, direction))) {
                leaving = k;
                smallestRatio = ratio;
            }
        }
        return leaving;
    }

    bool prefers_(std::uint64_t k, std::uint64_t other, const ExtendedVector& direction) const {
        const bool artificial = basis_[k] >= numSubjects_;
        const bool otherArtificial = basis_[other] >= numSubjects_;
        if (artificial != otherArtificial) {
            return artificial;
        }
        return direction[k] > direction[other];
    }

    // Whether the weights 1 + z of the current basis balance every row to
    // within rounding of the terms summed. Every subject's weight is at
    // least 1, so the sums over all subjects at weight 1, taken once, need
    // only the basic subjects' extra weight added.
    bool balanceHolds_() const {
        for (std::uint64_t r = 0; r < numParams_; ++r) {
            long double sum = -columns_.target()[r];
            long double magnitude = columns_.magnitude()[r];
            for (std::uint64_t k = 0; k < numParams_; ++k) {
                if (basis_[k] < numSubjects_) {
                    const long double term = std::max(values_[k], 0.0L) * columns_.entry(basis_[k], r);
                    sum += term;
                    magnitude += std::fabs(term);
                }
            }
            if (!(std::fabs(sum) <= balanceTolerance_ * magnitude)) {
                return false;
            }
        }
        return true;
    }

    // A column enters only when it lowers the artificials' sum by more than
    // rounding of its prices would, beside the size of its row and of the
    // prices, or beside the terms of its reduced cost (Reading); a basic
    // entry is a pivot only when it is
    // more than rounding beside the largest one. The balance is judged on
    // rows of unit length, whose sums lose about 1e-16 of their terms'
    // magnitude to rounding: far below the share that separated data leave
    // unbalanced, which is that of the subjects beyond the separating
    // boundary, at their distances from it, among all.
    static constexpr long double reducedCostTolerance_ = 1e-12L;
    static constexpr double pivotTolerance_ = 1e-9;
    static constexpr double balanceTolerance_ = 1e-10;

    Reading reading_;
    const BalanceColumns& columns_;
    std::uint64_t numSubjects_;
    std::uint64_t numParams_;
    // Column of each basic position: a subject, or numSubjects + row for an
    // artificial column, which never enters again once it has left.
    std::vector<std::uint64_t> basis_;
    std::vector<bool> inBasis_;
    ExtendedVector values_;
    ExtendedVector prices_;
};

// A direction separates when, at every subject, the side of the boundary
// that it puts the subject on is the subject's own, up to the rounding of
// the direction itself, and some subject lies beyond the rounding of its
// own terms: evaluated in extended precision, the subject's signed distance
// from the boundary is not below a share of the direction's length (the
// rows being of unit length), read by terms also not below a share of the
// magnitudes of its terms. Subjects on the boundary itself (ties) lie within
// it. A search that ends on a basis of subjects alone, without a balance
// that its rounding lets it see, has no prices, and its direction is none.
const long double boundaryShare = 1e-9L;
const long double termsLengthShare = 1e-14L;

bool separates(const DesignMatrix& rows, const Vector& isCase, const Vector& direction, Reading reading) {
    long double squaredLength = 0.0L;
    for (double d : direction) {
        squaredLength += static_cast<long double>(d) * d;
    }
    const bool byTerms = reading == Reading::byTerms;
    const long double lengthTolerance = (byTerms ? termsLengthShare : boundaryShare) * std::sqrt(squaredLength);
    bool beyondTies = false;
    for (std::uint64_t i = 0; i < rows.numRows(); ++i) {
        long double combination = 0.0L;
        long double magnitude = 0.0L;
        for (std::uint64_t k = 0; k < rows.numCols(); ++k) {
            const long double term = static_cast<long double>(rows.at(i, k)) * direction[k];
            combination += term;
            magnitude += std::fabs(term);
        }
        const long double signedCombination = isCase[i] > 0.5 ? combination : -combination;
        if (signedCombination < -(lengthTolerance + (byTerms ? boundaryShare * magnitude : 0.0L))) {
            return false;
        }
        beyondTies = beyondTies || signedCombination > boundaryShare * magnitude;
    }
    return beyondTies;
}

} // namespace

// Separation does not change when a column is shifted or scaled or a
// subject's row is multiplied by a positive number, so the search works on
// rows that keep the digits of every subject: each covariate centred on its
// bulk and divided by the bulk's spread, so that one value far out beside
// ordinary ones leaves theirs their own scale, and then each row of unit
// length, so that the far subject does not dwarf the others in the search's
// tolerances. Separation is called only with a direction that separates
// these rows, checked on each of them. The search reads the rows by their
// size; when its direction separates so but not by the terms of each
// subject, a subject far out may overlap in digits that reading cannot see,
// and a second search that reads by terms decides.
bool separatesCasesFromControls(const Covariate& covariates, const std::vector<ColumnScale>& bulk,
                                const Vector& isCase, std::uint64_t numSubjects) {
    DesignMatrix rows(covariates, numSubjects, bulk);
    rows.normaliseRows();
    const BalanceColumns columns(rows, isCase);
    BalanceSearch search(columns, Reading::byRow);
    if (search.balances()) {
        return false;
    }
    const Vector direction = search.separatingDirection();
    if (!separates(rows, isCase, direction, Reading::byRow)) {
        return false;
    }
    if (separates(rows, isCase, direction, Reading::byTerms)) {
        return true;
    }
    BalanceSearch closer(columns, Reading::byTerms);
    return !closer.balances() && separates(rows, isCase, closer.separatingDirection(), Reading::byRow);
}

} // namespace Vorq
} // namespace Gwas
